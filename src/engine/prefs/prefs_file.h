#pragma once
// The preference store on disk: one checksummed text file in the player's data
// directory (docs/prefs-format.md), replaced atomically by a writer thread so
// that the frame never waits for the disk and a crash never costs the player
// their progress. A build without threads writes at once instead.
#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/synced_file.h"
#include "platform/prefs.h"
#include "platform/threads.h"

namespace bd {

// $XDG_DATA_HOME/binday, or ~/.local/share/binday.
std::string defaultDataDir();

// The file's text for a snapshot; the order of the snapshot is kept.
std::string formatPrefs(const PrefSnapshot& snapshot);

struct PrefParseResult {
  bool ok = false;
  PrefSnapshot values;
  std::string error;  // why the text is damaged, naming the line
};
PrefParseResult parsePrefs(std::string_view text);

// Replaces the file at `path` so that every instant leaves a good copy on disk:
// the previous file becomes path + ".bak". Returns what failed, or "".
std::string savePrefsFile(const std::string& path, const PrefSnapshot& snapshot);

// The keys stored at `path`. A damaged file is moved aside and the backup used
// instead; that is reported in one log line, and in `restored` (if given) for
// the player. A missing file is a first run.
PrefSnapshot loadPrefsFile(const std::string& path, DevLog& log, PrefRestore* restored = nullptr);

// Every write of the save goes through this call; a test puts a failing one
// here (a disk that fills up halfway) and restores ::write afterwards.
void setPrefFileWriteCall(FileWriteCall call);

class PrefFileBackend : public PrefBackend {
 public:
  static constexpr std::string_view kFileName = "prefs.txt";

  // The directory is created by the first write if need be. `log`, if given,
  // hears about writes that fail and must outlive the backend.
  explicit PrefFileBackend(const std::string& dir, DevLog* log = nullptr);
  // Writes whatever is still queued before returning.
  ~PrefFileBackend() override;
  PrefFileBackend(const PrefFileBackend&) = delete;
  PrefFileBackend& operator=(const PrefFileBackend&) = delete;

  PrefSnapshot load(DevLog& log) override;
  void write(PrefSnapshot snapshot) override;
  void waitIdle() override;
  std::string saveError() const override;
  PrefRestore restored() const override;

  const std::string& path() const { return path_; }
  // Files actually written; queued snapshots overtaken by a newer one are never written.
  int filesWritten() const;

 private:
#if BINDAY_THREADS
  void run();
#endif
  // Writes the snapshot and notes how it went; returns whether it was written.
  bool save(const PrefSnapshot& snapshot);

  const std::string path_;
  DevLog* const log_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<PrefSnapshot> pending_;
  bool busy_ = false;
  int filesWritten_ = 0;
  std::string lastError_;  // only the writer thread touches it
  std::string saveError_;  // the last write's failure, for the game
  PrefRestore restored_ = PrefRestore::Nothing;
#if BINDAY_THREADS
  bool stopping_ = false;
  std::thread writer_;     // last: it starts once everything above exists
#endif
};

}  // namespace bd
