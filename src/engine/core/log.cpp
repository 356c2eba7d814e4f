#include "platform/log.h"

#include <algorithm>
#include <filesystem>

namespace bd {

DevLog::~DevLog() {
  if (file_) std::fclose(file_);
}

bool DevLog::openFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) std::fclose(file_);
  // One run's worth of history is plenty: a large log makes way for a new one.
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) > kMaxFileBytes && !ec) {
    std::filesystem::rename(path, path + ".old", ec);
  }
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void DevLog::write(std::string_view line) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.emplace_back(line);
  if (!quiet_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (file_) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
}

std::vector<std::string> DevLog::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool DevLog::contains(std::string_view line) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void DevLog::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace bd
