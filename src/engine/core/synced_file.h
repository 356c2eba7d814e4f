#pragma once
// Files that a crash or a power cut never leaves half-written: written and
// synced under a scratch name, then renamed over the old one. The preference
// store and the desktop settings keep their files this way. The scratch file
// is always made afresh (never written through a link planted at its name)
// and removed again when it could not be written whole.
#include <string>
#include <string_view>

#include <sys/types.h>

namespace bd {

// "what path: the system's reason" for the errno of a failed call.
std::string errnoText(std::string_view what, const std::string& path);

// How the bytes are written: ::write, or a test's failing stand-in.
using FileWriteCall = ssize_t (*)(int fd, const void* bytes, size_t count);

// Writes the whole text to a new file at path and syncs it; returns what
// failed, or "". Whatever stands at path is removed first (a link itself,
// never what it points at); a file that could not be written whole is removed.
std::string writeSynced(const std::string& path, std::string_view text, FileWriteCall write = nullptr);
// Syncs a folder, so that the renames in it are on the disk too.
std::string syncDir(const std::string& dir);
// Replaces path by a file holding text, through path + ".tmp": every instant
// leaves either the old file or the new one, whole. The folder must exist.
std::string replaceFileAtomically(const std::string& path, std::string_view text);

// A folder of the player's under the XDG base directory rules:
// $VARIABLE/binday when it is an absolute path, else ~/underHome/binday.
std::string userDir(const char* variable, const char* underHome);

}  // namespace bd
