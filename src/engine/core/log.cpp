#include "platform/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace bd {

namespace {

// A log line goes out as one line of text: control bytes (a host's text may
// hold any) are written as \xNN, so they can neither break the line nor
// reach the terminal; the bytes of other scripts (Chinese) pass unchanged.
std::string printable(std::string_view line) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(line.size() + 1);
  for (unsigned char c : line) {
    if (c < 0x20 || c == 0x7F || c == '\\') {
      if (c == '\\') {
        out += "\\\\";
        continue;
      }
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '\n';
  return out;
}

}  // namespace

DevLog::~DevLog() {
  if (file_) std::fclose(file_);
}

bool DevLog::openFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // One run's worth of history is plenty: a large log makes way for a new one.
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) > kMaxFileBytes && !ec) {
    std::filesystem::rename(path, path + ".old", ec);
  }
  // A link planted at the log's name is never written through.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  file_ = ::fdopen(fd, "a");
  if (!file_) {
    ::close(fd);
    return false;
  }
  // Written in blocks and flushed a few times a second (and at the end), not on every line.
  std::setvbuf(file_, nullptr, _IOFBF, kFileBufferBytes);
  lastFlush_ = std::chrono::steady_clock::now();
  return true;
}

void DevLog::write(std::string_view line) {
  std::lock_guard<std::mutex> lock(mutex_);
  keptBytes_ += line.size();
  lines_.emplace_back(line);
  // Checks look at recent lines; a long run keeps only the newest of them.
  while (keptBytes_ > kMaxKeptBytes && lines_.size() > 1) {
    keptBytes_ -= lines_.front().size();
    lines_.pop_front();
  }
  if (quiet_ && !file_) return;
  const std::string out = printable(line);
  if (!quiet_) std::fwrite(out.data(), 1, out.size(), stderr);
  if (file_) {
    std::fwrite(out.data(), 1, out.size(), file_);
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ >= kFlushInterval) {
      std::fflush(file_);
      lastFlush_ = now;
    }
  }
}

void DevLog::flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) std::fflush(file_);
  lastFlush_ = std::chrono::steady_clock::now();
}

std::vector<std::string> DevLog::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

bool DevLog::contains(std::string_view line) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void DevLog::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
  keptBytes_ = 0;
}

}  // namespace bd
