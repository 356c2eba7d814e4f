/*
 * Stores preferences as a checksummed text file and falls back to a backup when that file is
 * damaged or missing. formatPrefs() and parsePrefs() write and read the same strict format.
 * savePrefsFile() writes a temporary file, has keepBackup() preserve the last good one, then
 * renames the new file into place; loadPrefsFile() reads the main file, then the backup, and moves
 * damaged copies aside. PrefFileBackend calls both, and with BINDAY_THREADS a writer thread takes
 * the newest snapshot from a single slot guarded by mutex_.
 */
#include "engine/prefs/prefs_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "engine/core/synced_file.h"
#include "platform/log.h"

namespace bd {
namespace {

// Atomic because the writer thread may load it while setPrefFileWriteCall() replaces it.
std::atomic<FileWriteCall> gWriteCall{&::write};

constexpr std::string_view kHeader = "binday-prefs 1";
// The part shared by all versions: it tells a file of another version from one that is no
// preferences file at all.
constexpr std::string_view kMagic = "binday-prefs ";

// The CRC-32 of zlib, gzip and PNG, so that anyone can check a file by hand.
constexpr std::array<uint32_t, 256> makeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Each step shifts one bit out and folds in the reflected polynomial if that bit was set. For
    // n = 0x80 seven plain shifts leave 1, and the eighth step gives 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

uint32_t crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string endLine(size_t count, uint32_t crc) {
  // Eight digits and the terminator. The zero padding keeps the width fixed, as
  // wellFormedEndLine() expects: count 2 and CRC 0x1a2b give "end 2 crc32=00001a2b".
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(crc));
  return "end " + std::to_string(count) + " crc32=" + hex;
}

// Everything but printable ASCII is escaped, so a key from the host can hold
// any byte and the file still reads as plain lines.
void appendQuoted(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (unsigned char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
    else {
      // Always two digits, so a digit that follows in the text cannot be read as part of the
      // escape: byte 0x01 becomes \x01.
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += '"';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes a quoted string off the front of `line`; returns what is wrong, or "".
std::string takeQuoted(std::string_view& line, std::string& out) {
  // `out` is appended to, so it must come in empty. `line` moves past the closing quote only on
  // success.
  if (line.empty() || line[0] != '"') return "expected a quoted string";
  size_t i = 1;
  for (;;) {
    if (i >= line.size()) return "unterminated string";
    const char c = line[i++];
    if (c == '"') break;
    const auto byte = static_cast<unsigned char>(c);
    // The writer escapes these bytes, so a raw one means the line did not come from
    // appendQuoted().
    if (byte < 0x20 || byte >= 0x7F) return "unescaped byte in a string";
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash at the very end yields '\0', which matches no escape and ends as "bad escape".
    const char e = i < line.size() ? line[i++] : '\0';
    if (e == '\\' || e == '"') out += e;
    else if (e == 'n') out += '\n';
    else if (e == 't') out += '\t';
    else if (e == 'x' && i + 1 < line.size() && hexDigit(line[i]) >= 0 && hexDigit(line[i + 1]) >= 0) {
      out += static_cast<char>(hexDigit(line[i]) * 16 + hexDigit(line[i + 1]));
      i += 2;
    } else {
      return "bad escape";
    }
  }
  line.remove_prefix(i);
  return {};
}

// An entry is a type letter, a quoted key and a value with single spaces between them, such as: i
// "volume" 7. `entry` may be half filled when an error comes back.
std::string parseEntry(std::string_view line, std::pair<std::string, PrefValue>& entry) {
  if (line.size() < 2 || (line[0] != 'i' && line[0] != 's') || line[1] != ' ') return "expected 'i' or 's'";
  entry.second.isString = line[0] == 's';
  line.remove_prefix(2);
  if (auto error = takeQuoted(line, entry.first); !error.empty()) return error;
  if (line.empty() || line[0] != ' ') return "expected a space after the key";
  line.remove_prefix(1);
  if (entry.second.isString) {
    if (auto error = takeQuoted(line, entry.second.s); !error.empty()) return error;
    return line.empty() ? "" : "text after the value";
  }
  int value = 0;
  // Empty text and numbers outside the range of int set ec, so neither is stored as some other
  // value.
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
  // Only the one spelling the writer uses: no "+1", "01" or "-0".
  if (ec != std::errc{} || end != line.data() + line.size() || std::to_string(value) != line) return "bad integer";
  entry.second.i = value;
  return {};
}

bool wellFormedEndLine(std::string_view line) {
  // In "end 12 crc32=..." the match is at 6, so the count is the two characters from 4. A match at
  // 4 would mean no digits at all.
  const size_t crcAt = line.find(" crc32=");
  if (!line.starts_with("end ") || crcAt == std::string_view::npos || crcAt <= 4) return false;
  const std::string_view count = line.substr(4, crcAt - 4), hex = line.substr(crcAt + 7);
  return std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         hex.size() == 8 && std::all_of(hex.begin(), hex.end(), [](char c) { return hexDigit(c) >= 0; });
}

// `exists` together with an `error` means the file is there but could not be read, which must not
// pass for a first run.
struct FileRead {
  bool exists = false;
  std::string text;
  std::string error;
};

FileRead readWhole(const std::string& path) {
  FileRead r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT counts as absent. A refused permission, say, still reports a file, with the
    // reason.
    r.exists = errno != ENOENT;
    if (r.exists) r.error = errnoText("cannot read", path);
    return r;
  }
  r.exists = true;
  char buf[16384];
  for (;;) {
    // A read may return less than asked, so the loop goes on until 0; a call interrupted by a
    // signal is repeated.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n > 0) {
      r.text.append(buf, static_cast<size_t>(n));
    } else if (errno != EINTR) {
      r.error = errnoText("cannot read", path);
      break;
    }
  }
  ::close(fd);
  return r;
}

// The current file becomes the backup without an instant in which neither
// name holds a good copy: a second name for it is made, then renamed over the
// old backup. A file that is no longer good never replaces a good backup.
std::string keepBackup(const std::string& path) {
  const FileRead current = readWhole(path);
  // Having nothing worth keeping is no error: the save goes on and an older backup stays as it is.
  if (!current.exists || !current.error.empty() || !parsePrefs(current.text).ok) return {};
  const std::string backup = path + ".bak", scratch = path + ".bak.tmp";
  ::unlink(scratch.c_str());
  // link() refuses a name that exists, hence the unlink before it for a scratch file left by an
  // interrupted save.
  if (::link(path.c_str(), scratch.c_str()) != 0) {
    // Filesystems without hard links get a copy.
    if (auto error = writeSynced(scratch, current.text, gWriteCall.load()); !error.empty()) return error;
  }
  if (::rename(scratch.c_str(), backup.c_str()) != 0) return errnoText("cannot rename onto", backup);
  // rename() between two names of one file does nothing, which leaves the scratch name behind.
  ::unlink(scratch.c_str());
  return {};
}

// When a copy exists but is not good, `reason` says why, for the log line.
struct StoredCopy {
  bool exists = false;
  bool good = false;
  PrefSnapshot values;
  std::string reason;
};

StoredCopy readCopy(const std::string& path) {
  FileRead file = readWhole(path);
  StoredCopy copy;
  copy.exists = file.exists;
  if (!file.exists) return copy;
  if (!file.error.empty()) {
    copy.reason = file.error;
    return copy;
  }
  PrefParseResult parsed = parsePrefs(file.text);
  copy.good = parsed.ok;
  copy.values = std::move(parsed.values);
  copy.reason = std::move(parsed.error);
  return copy;
}

// Keeps a damaged file for whoever wants to look at it, out of the way of the
// next load; returns the clause for the log line.
std::string setAside(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string target = path + ".damaged-" + stamp;
  // The stamp has a resolution of one second, so a second file within it gets "-2", the next "-3",
  // and no earlier damaged copy is overwritten.
  for (int n = 2; ::access(target.c_str(), F_OK) == 0; ++n) target = path + ".damaged-" + stamp + "-" + std::to_string(n);
  if (::rename(path.c_str(), target.c_str()) != 0) return errnoText("could not move it aside:", path);
  return "moved it to " + target;
}

}  // namespace

std::string defaultDataDir() { return userDir("XDG_DATA_HOME", ".local/share"); }

std::string formatPrefs(const PrefSnapshot& snapshot) {
  std::string out;
  out.reserve(32 + snapshot.size() * 40);
  out += kHeader;
  out += '\n';
  for (const auto& [key, value] : snapshot) {
    out += value.isString ? "s " : "i ";
    appendQuoted(out, key);
    out += ' ';
    if (value.isString) appendQuoted(out, value.s);
    else out += std::to_string(value.i);
    out += '\n';
  }
  // The checksum covers the header and all entries with their newlines, but not the end line
  // itself. parsePrefs() takes the same range as `body`.
  out += endLine(snapshot.size(), crc32(out));
  out += '\n';
  return out;
}

PrefParseResult parsePrefs(std::string_view text) {
  PrefParseResult result;
  // Entries parsed so far are dropped, so a caller gets the whole file or nothing.
  auto fail = [&result](std::string why) {
    result.values.clear();
    result.error = std::move(why);
    return result;
  };
  if (text.empty()) return fail("empty file");
  const std::string_view header = text.substr(0, text.find('\n'));
  if (!header.starts_with(kMagic)) return fail("not a preferences file, line 1");
  const std::string_view version = header.substr(kMagic.size());
  // Another version may end its file differently, so a foreign version is reported ahead of
  // truncation or a bad checksum.
  auto wrongVersion = [&] { return fail("unsupported version \"" + std::string(version) + "\" at line 1"); };

  const auto lineCount = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  if (text.back() != '\n') {
    if (header != kHeader) return wrongVersion();
    return fail("truncated: no end line, the file stops in line " + std::to_string(lineCount + 1));
  }
  // The search starts before the final newline and so finds the one that closes the line above the
  // end line.
  const size_t lastStart = lineCount == 1 ? 0 : text.rfind('\n', text.size() - 2) + 1;
  const std::string_view last = text.substr(lastStart, text.size() - 1 - lastStart);
  const std::string_view body = text.substr(0, lastStart);
  // The header and the end line are not entries: a file of four lines holds two.
  const size_t entryCount = lineCount >= 2 ? lineCount - 2 : 0;
  const std::string lineName = "line " + std::to_string(lineCount);

  // Checked before anything is parsed, so that damage is reported as damage
  // rather than as whatever the flipped byte happens to look like.
  const std::string expected = endLine(entryCount, crc32(body));
  // The end line must match byte for byte what the writer would produce; the checks inside only
  // pick the message.
  if (last != expected) {
    if (header != kHeader) return wrongVersion();
    if (lineCount < 2 || !wellFormedEndLine(last)) return fail("truncated: no end line at " + lineName);
    // Compared from " crc32=" on, so the count is left out. If the checksums agree, only the count
    // can be wrong.
    if (last.substr(last.find(" crc32=")) != std::string_view(expected).substr(expected.find(" crc32=")))
      return fail("checksum mismatch at " + lineName);
    return fail("count mismatch at " + lineName + ": the file has " + std::to_string(entryCount) + " entries");
  }
  if (header != kHeader) return wrongVersion();

  // Every line before lastStart ends in a newline, so the find below always succeeds.
  size_t start = header.size() + 1;
  for (size_t lineNo = 2; start < lastStart; ++lineNo) {
    const size_t stop = text.find('\n', start);
    std::pair<std::string, PrefValue> entry;
    if (auto error = parseEntry(text.substr(start, stop - start), entry); !error.empty())
      return fail(error + " at line " + std::to_string(lineNo));
    result.values.push_back(std::move(entry));
    start = stop + 1;
  }
  // Filled only once the vector has stopped growing: the views point into its strings, and a
  // reallocation could leave them dangling.
  std::unordered_set<std::string_view> seen;
  for (size_t i = 0; i < result.values.size(); ++i) {
    if (!seen.insert(result.values[i].first).second) return fail("duplicate key at line " + std::to_string(i + 2));
  }
  result.ok = true;
  return result;
}

// Null puts the system's own write back.
void setPrefFileWriteCall(FileWriteCall call) { gWriteCall = call ? call : &::write; }

std::string savePrefsFile(const std::string& path, const PrefSnapshot& snapshot) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent, which stands for the working directory.
  const std::string dir = parent.empty() ? std::string(".") : parent.string();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create " + dir + ": " + ec.message();
  const std::string temp = path + ".tmp";
  if (auto error = writeSynced(temp, formatPrefs(snapshot), gWriteCall.load()); !error.empty()) return error;
  auto dropTemp = [&temp](std::string error) {
    ::unlink(temp.c_str());
    return error;
  };
  // Without a backup the save is given up while the main file is still untouched.
  if (auto error = keepBackup(path); !error.empty()) return dropTemp(error);
  // rename() replaces the name in one step, so a reader finds the old file or the new one, never a
  // partly written one.
  if (::rename(temp.c_str(), path.c_str()) != 0) return dropTemp(errnoText("cannot rename onto", path));
  // One sync covers both renames: whichever of them survive a power cut, each
  // name still holds a complete, good file.
  return syncDir(dir);
}

// `restored` is set only when values were lost or came from the backup, so the caller has to
// initialise it.
PrefSnapshot loadPrefsFile(const std::string& path, DevLog& log, PrefRestore* restored) {
  StoredCopy current = readCopy(path);
  // With a good main file the backup is not even read.
  if (current.good) return std::move(current.values);
  const std::string backupPath = path + ".bak";
  StoredCopy backup = readCopy(backupPath);
  if (!current.exists && !backup.exists) return {};  // first run

  std::string line = "prefs: " + path;
  // The damaged file has to leave its name before the backup is linked there, since link() does
  // not replace an existing file.
  if (current.exists) line += " is damaged (" + current.reason + "); " + setAside(path);
  else line += " is missing";
  if (backup.good) {
    // Restored under the main name too, so the next start finds it there and
    // the next write keeps it as the backup.
    ::link(backupPath.c_str(), path.c_str());
    log.write(line + "; using the backup from " + backupPath);
    if (restored) *restored = PrefRestore::FromBackup;
    return std::move(backup.values);
  }
  if (!backup.exists) {
    line += "; there is no backup";
  } else {
    // A damaged backup is moved away as well, so the next start does not meet it again.
    line += "; the backup " + backupPath + (current.exists ? " is damaged too (" : " is damaged (") + backup.reason +
            "); " + setAside(backupPath);
  }
  log.write(line + "; starting with empty preferences");
  if (restored) *restored = PrefRestore::Emptied;
  return {};
}

#if BINDAY_THREADS
// The thread begins in run() at once and sleeps there until write() or the destructor wakes it.
PrefFileBackend::PrefFileBackend(const std::string& dir, DevLog* log)
    : path_((std::filesystem::path(dir) / kFileName).string()), log_(log), writer_([this] { run(); }) {}
#else
PrefFileBackend::PrefFileBackend(const std::string& dir, DevLog* log)
    : path_((std::filesystem::path(dir) / kFileName).string()), log_(log) {}
#endif

PrefFileBackend::~PrefFileBackend() {
#if BINDAY_THREADS
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the writer cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_one();
  // run() saves a waiting snapshot before it looks at stopping_, so the last write() is still
  // carried out and the join may take as long as that save.
  writer_.join();
#endif
}

PrefSnapshot PrefFileBackend::load(DevLog& log) {
  waitIdle();  // never read a file that is being replaced
  PrefRestore restored = PrefRestore::Nothing;
  PrefSnapshot values = loadPrefsFile(path_, log, &restored);
  // Taken only after the file work, so the getters are not held up by the disk.
  std::lock_guard lock(mutex_);
  restored_ = restored;
  return values;
}

std::string PrefFileBackend::saveError() const {
  std::lock_guard lock(mutex_);
  return saveError_;
}

PrefRestore PrefFileBackend::restored() const {
  std::lock_guard lock(mutex_);
  return restored_;
}

void PrefFileBackend::write(PrefSnapshot snapshot) {
#if BINDAY_THREADS
  // Declared outside the locked block, so the replaced snapshot is freed after the mutex is
  // released.
  std::optional<PrefSnapshot> overtaken;
  {
    std::lock_guard lock(mutex_);
    // Each snapshot holds every key, so one not yet written is simply dropped.
    overtaken.swap(pending_);
    pending_ = std::move(snapshot);
  }
  wake_.notify_one();
#else
  // Without a writer thread the save happens inside the call, and saveError() is up to date when
  // it returns.
  std::lock_guard lock(mutex_);
  if (save(snapshot)) ++filesWritten_;
  saveError_ = lastError_;
#endif
}

void PrefFileBackend::waitIdle() {
  std::unique_lock lock(mutex_);
  // An empty slot is not enough: the writer may have taken the snapshot and still be saving it.
  idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

int PrefFileBackend::filesWritten() const {
  std::lock_guard lock(mutex_);
  return filesWritten_;
}

#if BINDAY_THREADS
void PrefFileBackend::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    // Woken with nothing pending means stopping_ is set; a pending snapshot goes first.
    if (!pending_) return;
    bool written = false;
    {
      PrefSnapshot snapshot = std::move(*pending_);
      pending_.reset();
      // Set before the unlock, or waitIdle() could see the empty slot and return in the middle of
      // a save.
      busy_ = true;
      // The disk work runs unlocked, so write() can leave a newer snapshot meanwhile; the loop
      // picks it up next.
      lock.unlock();
      written = save(snapshot);
    }
    lock.lock();
    // save() uses lastError_ without the lock, on the writer thread alone. saveError_ is the copy
    // that other threads read under the mutex.
    saveError_ = lastError_;
    busy_ = false;
    if (written) ++filesWritten_;
    idle_.notify_all();
  }
}
#endif

bool PrefFileBackend::save(const PrefSnapshot& snapshot) {
  const std::string error = savePrefsFile(path_, snapshot);
  // One line per kind of failure, not one per flush of a full disk.
  if (!error.empty() && error != lastError_ && log_) log_->write("prefs: could not save the preferences: " + error);
  if (error.empty() && !lastError_.empty() && log_) log_->write("prefs: the preferences are saved again");
  // Updated after both tests above, which need the previous result to notice a change.
  lastError_ = error;
  return error.empty();
}

}  // namespace bd
