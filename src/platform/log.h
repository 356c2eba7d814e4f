#pragma once
// The developer log: every line the game writes, to standard error (unless
// quiet), to a log file in the data directory, and the newest lines kept in
// memory for the automation's checks.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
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

  // Lines kept in memory for checks, newest first to stay: an idle level that
  // logs every frame must not grow the game for hours.
  static constexpr size_t kMaxKeptBytes = 512u * 1024u;
  static constexpr size_t kFileBufferBytes = 64u * 1024u;
  static constexpr std::chrono::milliseconds kFlushInterval{250};

  // Appends every later line to this file as well; returns false if it cannot
  // be opened (a link at its name is refused).
  bool openFile(const std::string& path);

  // Control bytes in the line reach standard error and the file as \xNN.
  void write(std::string_view line);
  // Whatever the file's buffer holds goes to the disk now (quit, a stop).
  void flush();

  // Lines since launch or the last clear() (the newest kMaxKeptBytes of them), for checks.
  std::vector<std::string> lines() const;
  bool contains(std::string_view line) const;
  void clear();

 private:
  mutable std::mutex mutex_;  // toasts log from the UI thread
  std::deque<std::string> lines_;
  size_t keptBytes_ = 0;
  bool quiet_ = false;
  std::FILE* file_ = nullptr;
  std::chrono::steady_clock::time_point lastFlush_{};
};

}  // namespace bd
