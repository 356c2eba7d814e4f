#pragma once
// The developer log: every line the game writes, to standard error (unless
// quiet), to a log file in the data directory, and kept in memory for tests.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace bd {

class DevLog {
 public:
  DevLog() = default;
  ~DevLog();
  DevLog(const DevLog&) = delete;
  DevLog& operator=(const DevLog&) = delete;

  void setQuiet(bool quiet) { quiet_ = quiet; }
  // A log file larger than this at start is renamed to PATH.old first.
  static constexpr uintmax_t kMaxFileBytes = 1u << 20;

  // Appends every later line to this file as well; returns false if it cannot be opened.
  bool openFile(const std::string& path);

  void write(std::string_view line);

  // Lines since launch or the last clear(), for checks.
  std::vector<std::string> lines() const;
  bool contains(std::string_view line) const;
  void clear();

 private:
  mutable std::mutex mutex_;  // toasts log from the UI thread
  std::vector<std::string> lines_;
  bool quiet_ = false;
  std::FILE* file_ = nullptr;
};

}  // namespace bd
