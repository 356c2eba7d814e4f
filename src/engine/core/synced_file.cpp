/*
 * Replaces a file in steps whose order matters: write and sync a scratch file, rename it over the
 * target, then sync the folder holding the name. Each step returns its failure as text, and an
 * empty string lets the next one go ahead.
 */
#include "engine/core/synced_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace bd {

// Reads errno itself, so call it straight after the failed call, before any cleanup can change
// errno.
std::string errnoText(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::error_code(errno, std::generic_category()).message();
}

std::string writeSynced(const std::string& path, std::string_view text, FileWriteCall write) {
  if (!write) write = &::write;
  ::unlink(path.c_str());
  // O_EXCL makes this fail if anything reappears at the name after the unlink.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errnoText("cannot create", path);
  std::string error;
  // A write may take only part of the text: of 10 bytes, a first call returning 4 leaves done at 4
  // and the next offers the other 6. An interrupted call leaves done alone and is tried again.
  for (size_t done = 0; done < text.size() && error.empty();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n >= 0) done += static_cast<size_t>(n);
    else if (errno != EINTR) error = errnoText("cannot write", path);
  }
  // The rename that follows must never expose a name whose bytes are not yet on the disk.
  if (error.empty() && ::fsync(fd) != 0) error = errnoText("cannot sync", path);
  // The descriptor is closed even after a failure, but the first error is the one reported.
  if (::close(fd) != 0 && error.empty()) error = errnoText("cannot close", path);
  // A full disk is not left fuller.
  if (!error.empty()) ::unlink(path.c_str());
  return error;
}

std::string syncDir(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errnoText("cannot open", dir);
  std::string error;
  if (::fsync(fd) != 0) error = errnoText("cannot sync", dir);
  ::close(fd);
  return error;
}

std::string replaceFileAtomically(const std::string& path, std::string_view text) {
  const std::string temp = path + ".tmp";
  if (std::string error = writeSynced(temp, text); !error.empty()) return error;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string error = errnoText("cannot rename onto", path);
    ::unlink(temp.c_str());
    return error;
  }
  // A bare file name has an empty parent, which stands for the current folder.
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return syncDir(parent.empty() ? std::string(".") : parent.string());
}

std::string userDir(const char* variable, const char* underHome) {
  // Relative values are to be ignored, as the XDG base directory rules say.
  if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') return std::string(xdg) + "/binday";
  std::string home;
  if (const char* env = std::getenv("HOME"); env && env[0]) home = env;
  else if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  return home + "/" + underHome + "/binday";
}

}  // namespace bd
