#pragma once
// The preference store: the game's persistent key-value store of 32-bit ints
// and strings. Reads and writes are served from memory; a backend persists
// snapshots (prefs_file.h) without making the frame wait for the disk.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bd {

class DevLog;

struct PrefValue {
  bool isString = false;
  int i = 0;
  std::string s;
  bool operator==(const PrefValue&) const = default;
};

// Sorted by key: what a backend writes and what dumps print.
using PrefSnapshot = std::vector<std::pair<std::string, PrefValue>>;

// What a load did with a damaged store: nothing to do, the backup copy from
// before the last save taken instead, or no good copy left (empty store).
enum class PrefRestore { Nothing, FromBackup, Emptied };

// Where snapshots go. write() must return without waiting for the disk.
class PrefBackend {
 public:
  virtual ~PrefBackend() = default;
  // The stored keys at start; a damaged store is reported to the log and recovered.
  virtual PrefSnapshot load(DevLog& log) = 0;
  virtual void write(PrefSnapshot snapshot) = 0;
  // Blocks until every submitted snapshot is on the disk (quit, tests).
  virtual void waitIdle() = 0;
  // Why the last snapshot written could not be stored, or "" when it was.
  virtual std::string saveError() const { return {}; }
  // What the last load found damaged and put in its place, for the player.
  virtual PrefRestore restored() const { return PrefRestore::Nothing; }
};

class PrefStore {
 public:
  // Changes pending this long reach the disk without an explicit flush.
  static constexpr double kAutoFlushSeconds = 2.0;

  PrefStore() = default;
  explicit PrefStore(std::unique_ptr<PrefBackend> backend, DevLog* log = nullptr);
  ~PrefStore();

  int getInt(std::string_view key, int fallback = 0) const;
  void setInt(std::string_view key, int value);
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteAll();

  // Hands a snapshot to the backend if anything changed since the last one.
  void flush();
  // Called once a frame with the unscaled clock: flushes after kAutoFlushSeconds of pending changes.
  void tick(double unscaledNow);
  // Flushes and waits for the disk (quit).
  void flushAndWait();

  bool dirty() const { return dirty_; }
  // Why the last save could not be written, or "" when it was (or nothing
  // was saved yet). A failed save is tried again at the next flush.
  std::string saveError() const { return backend_ ? backend_->saveError() : std::string(); }
  // What a damaged store was restored from at start, for the player.
  PrefRestore restored() const { return backend_ ? backend_->restored() : PrefRestore::Nothing; }
  PrefSnapshot snapshot() const;
  size_t size() const { return values_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void markDirty();

  using Map = std::unordered_map<std::string, PrefValue, Hash, std::equal_to<>>;
  Map values_;
  // Snapshots come sorted, and sorting on every flush would cost more than the
  // rest of it: the order is kept and rebuilt only when keys come or go. The
  // map's elements never move, so pointers to them stay good.
  mutable std::vector<const Map::value_type*> order_;
  mutable bool orderStale_ = true;
  std::unique_ptr<PrefBackend> backend_;
  bool dirty_ = false;
  double dirtySince_ = -1.0;
  double lastTick_ = 0.0;
};

}  // namespace bd
