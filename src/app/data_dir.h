#pragma once
// Where a run keeps the player's data: the preference file and the log.
#include <string>

namespace bd {

// Creates dir and its parents if need be. Returns why that failed, or "".
std::string ensureDirectory(const std::string& dir);

// A new, empty directory that is removed with everything in it when this
// goes: scripted runs start from nothing and leave nothing behind.
class TempDir {
 public:
  TempDir();  // throws std::runtime_error when none can be made
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace bd
