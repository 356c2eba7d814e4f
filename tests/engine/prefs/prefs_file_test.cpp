// The preference file: its format, damage detection, recovery from the
// backup, the writer thread, and surviving a kill in the middle of a write.
#include "engine/prefs/prefs_file.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/log.h"

namespace bd {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The first member marks a string; the half that is not in use is left at zero or empty.
PrefValue intValue(int i) { return PrefValue{false, i, {}}; }
PrefValue stringValue(std::string s) { return PrefValue{true, 0, std::move(s)}; }

// Written bit by bit, independently of the table the game uses.
uint32_t referenceCrc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    // One step for each bit, lowest first: 0u - (c & 1u) is all ones when the bit about to drop
    // out is set and zero otherwise, so the polynomial is mixed in only in the first case.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A file whose end line is right for `body`, whatever the body says.
std::string withEndLine(const std::string& body, size_t count) {
  // Eight hex digits and the terminating zero.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(referenceCrc32(body)));
  // The checksum covers the body with its last newline but not the end line itself, so a test can
  // alter the count there and still have a matching checksum.
  return body + "end " + std::to_string(count) + " crc32=" + hex + "\n";
}

std::string readText(const fs::path& path) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty
  // text.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
  // The stream is a temporary, so the file is written out and closed when this statement ends,
  // before the caller goes on.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The damage tests look for "600" in the formatted text; it must occur there once, in the coin
// line, or they would damage another place.
const PrefSnapshot kSample = {{"coin", intValue(600)}, {"lang", stringValue("zh")}, {"level3 point2 is active", intValue(1)}};
const PrefSnapshot kOther = {{"coin", intValue(100)}, {"lang", stringValue("en")}};

class PrefFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "binday-prefs-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string itself, so afterwards pattern holds the
    // real name. Each test gets a directory of its own.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "prefs.txt").string();
    backup_ = path_ + ".bak";
    log_.setQuiet(true);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The names in the directory, sorted, for checking what was left behind.
  std::vector<std::string> dirNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // The order in which a directory is listed is unspecified, so it is sorted before tests
    // compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Gives the full path of the first match in sorted order, or an empty string when nothing
  // matches.
  std::string nameStartingWith(const std::string& prefix) const {
    for (const auto& name : dirNames())
      if (name.starts_with(prefix)) return (dir_ / name).string();
    return {};
  }

  fs::path dir_;
  std::string path_;
  std::string backup_;
  DevLog log_;
};

TEST(PrefFormatTest, WritesTheDocumentedText) {
  const std::string body =
      "binday-prefs 1\n"
      "i \"coin\" 600\n"
      "s \"lang\" \"zh\"\n"
      "i \"level3 point2 is active\" 1\n";
  // The literal checksum pins the format on disk; the next check shows that it is also the plain
  // CRC-32 of the body.
  EXPECT_EQ(formatPrefs(kSample), body + "end 3 crc32=d80716e5\n");
  EXPECT_EQ(formatPrefs(kSample), withEndLine(body, 3));
  // Even an empty store has a header and an end line, which tells it apart from a file that lost
  // its contents.
  EXPECT_EQ(formatPrefs({}), withEndLine("binday-prefs 1\n", 0));
}

TEST(PrefFormatTest, AwkwardKeysAndValuesSurviveByteForByte) {
  // One key contains a newline followed by a made-up end line, which would cut the file short if
  // the newline were written raw. The s suffix keeps the text after an embedded zero byte. The
  // keys are not sorted, so the final comparison also shows that their order is kept.
  const PrefSnapshot awkward = {
      {"", intValue(0)},
      {"budan", stringValue("")},
      {"budan 42 \"quoted\" a=b", intValue(INT_MIN)},
      {"budan\nend 0 crc32=00000000", intValue(INT_MAX)},
      {"budan\0nul"s, stringValue("\0"s)},
      {"budan\xff\xfe\x80", stringValue("\xc3\x28 not utf-8")},
      {"budan\t\r\x01\x7f\\x41\\", stringValue("\\\"\n\\n")},
      {"lang", stringValue("\xe4\xb8\xad\xe6\x96\x87")},
      {"neg", intValue(-1)},
  };
  const std::string text = formatPrefs(awkward);
  // Still one line per key, of printable ASCII only.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(awkward.size() + 2));
  EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }));
  const PrefParseResult parsed = parsePrefs(text);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.values, awkward);
}

TEST(PrefFormatTest, EveryFlippedBitIsDetected) {
  const std::string text = formatPrefs(kSample);
  for (size_t at = 0; at < text.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = text;
      // Flips in the end line must be caught too. Bit 5 turns the checksum's 'd' (0x64) into 'D'
      // (0x44), the same hex value, so the parser has to refuse capital digits.
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      EXPECT_FALSE(parsePrefs(damaged).ok) << "byte " << at << " bit " << bit;
    }
  }
}

TEST(PrefFormatTest, EveryTruncationIsDetected) {
  const std::string text = formatPrefs(kSample);
  // Goes up to one byte short of the full text, so a file lacking nothing but its last newline
  // must be refused as well.
  for (size_t length = 0; length < text.size(); ++length)
    EXPECT_FALSE(parsePrefs(text.substr(0, length)).ok) << "length " << length;
}

TEST(PrefFormatTest, NamesWhatIsWrongAndWhere) {
  std::string flipped = formatPrefs(kSample);
  // The coin line becomes 700, still a well-formed line, so nothing but the checksum can give the
  // change away.
  flipped[flipped.find("600")] = '7';
  std::string badCount = formatPrefs(kSample);
  // The end line is outside the checksum, so this leaves the checksum right and the count wrong.
  badCount.replace(badCount.find("end 3"), 5, "end 2");
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "empty file"},
      {"[prefs]\ncoin=600\n", "not a preferences file, line 1"},
      {flipped, "checksum mismatch at line 5"},
      {badCount, "count mismatch at line 5: the file has 3 entries"},
      {formatPrefs(kSample).substr(0, 30), "truncated: no end line, the file stops in line 3"},
      {"binday-prefs 1\ni \"coin\" 600\n", "truncated: no end line at line 2"},
      {formatPrefs(kSample) + "i \"x\" 1\n", "truncated: no end line at line 6"},
      {withEndLine("binday-prefs 2\ni \"coin\" 600\n", 1), "unsupported version \"2\" at line 1"},
      {"binday-prefs 2\nsomething else entirely\n", "unsupported version \"2\" at line 1"},
      // Lines no writer makes, behind a right checksum.
      {withEndLine("binday-prefs 1\ni \"coin\" 0600\n", 1), "bad integer at line 2"},
      {withEndLine("binday-prefs 1\ni \"coin\" 2147483648\n", 1), "bad integer at line 2"},
      {withEndLine("binday-prefs 1\ns \"lang\" \"z\\q\"\n", 1), "bad escape at line 2"},
      {withEndLine("binday-prefs 1\ns \"lang\" \"zh\n", 1), "unterminated string at line 2"},
      {withEndLine("binday-prefs 1\nx \"coin\" 1\n", 1), "expected 'i' or 's' at line 2"},
      {withEndLine("binday-prefs 1\ni \"coin\" 1\ni \"coin\" 2\n", 2), "duplicate key at line 3"},
  };
  for (const auto& c : cases) {
    const PrefParseResult parsed = parsePrefs(c.text);
    EXPECT_FALSE(parsed.ok) << c.text;
    // A failed parse hands back no entries at all, not those read before the fault.
    EXPECT_TRUE(parsed.values.empty());
    EXPECT_EQ(parsed.error, c.error) << c.text;
  }
}

TEST_F(PrefFileTest, EachSaveKeepsThePreviousFileAsTheBackup) {
  // The first save has nothing to keep, so no backup appears; from the second on, the backup is
  // one save behind.
  ASSERT_EQ(savePrefsFile(path_, kSample), "");
  EXPECT_EQ(dirNames(), std::vector<std::string>{"prefs.txt"});
  ASSERT_EQ(savePrefsFile(path_, kOther), "");
  EXPECT_EQ(readText(path_), formatPrefs(kOther));
  EXPECT_EQ(readText(backup_), formatPrefs(kSample));
  ASSERT_EQ(savePrefsFile(path_, {}), "");
  EXPECT_EQ(readText(path_), formatPrefs({}));
  EXPECT_EQ(readText(backup_), formatPrefs(kOther));
  EXPECT_EQ(dirNames(), (std::vector<std::string>{"prefs.txt", "prefs.txt.bak"}));
}

TEST_F(PrefFileTest, SaveCreatesTheDataDirectory) {
  const std::string nested = (dir_ / "share" / "binday" / "prefs.txt").string();
  ASSERT_EQ(savePrefsFile(nested, kSample), "");
  EXPECT_EQ(readText(nested), formatPrefs(kSample));
}

TEST_F(PrefFileTest, AMissingFileIsAFirstRun) {
  // With neither file nor backup, loading returns nothing, logs nothing and creates nothing.
  EXPECT_TRUE(loadPrefsFile(path_, log_).empty());
  EXPECT_TRUE(log_.lines().empty());
  EXPECT_TRUE(dirNames().empty());
}

TEST_F(PrefFileTest, RecoversFromDamageAndSaysSoInOneLine) {
  std::string damaged = formatPrefs(kSample);
  damaged[damaged.find("600")] = '9';
  const std::string truncated = formatPrefs(kOther).substr(0, 20);
  const struct {
    const char* name;
    // An empty optional means that the file does not exist, unlike an empty string, which writes a
    // file of no bytes and counts as damage.
    std::optional<std::string> main, backup;
    PrefSnapshot expected;
    std::string line;  // {main} and {backup} stand for where the damaged copies went
  } cases[] = {
      {"damaged, good backup", damaged, formatPrefs(kOther), kOther,
       "prefs: {path} is damaged (checksum mismatch at line 5); moved it to {main}; using the backup from {path}.bak"},
      {"damaged, damaged backup", damaged, truncated, {},
       "prefs: {path} is damaged (checksum mismatch at line 5); moved it to {main}; the backup {path}.bak is damaged "
       "too (truncated: no end line, the file stops in line 2); moved it to {backup}; starting with empty preferences"},
      {"damaged, no backup", damaged, std::nullopt, {},
       "prefs: {path} is damaged (checksum mismatch at line 5); moved it to {main}; there is no backup; starting with "
       "empty preferences"},
      {"empty, no backup", ""s, std::nullopt, {},
       "prefs: {path} is damaged (empty file); moved it to {main}; there is no backup; starting with empty "
       "preferences"},
      {"missing, good backup", std::nullopt, formatPrefs(kOther), kOther,
       "prefs: {path} is missing; using the backup from {path}.bak"},
      {"missing, damaged backup", std::nullopt, truncated, {},
       "prefs: {path} is missing; the backup {path}.bak is damaged (truncated: no end line, the file stops in line 2); "
       "moved it to {backup}; starting with empty preferences"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty directory, or the copies set aside by an earlier case would match the
    // name searches below.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    if (c.main) writeText(path_, *c.main);
    if (c.backup) writeText(backup_, *c.backup);

    EXPECT_EQ(loadPrefsFile(path_, log_), c.expected);

    // The rest of the name is not fixed, so it is found by prefix. The two prefixes cannot be
    // confused, as ".bak" comes before ".damaged-" in the second.
    const std::string mainAside = nameStartingWith("prefs.txt.damaged-");
    const std::string backupAside = nameStartingWith("prefs.txt.bak.damaged-");
    std::string line = c.line;
    // Repeats for each placeholder until none is left, because {path} occurs twice in some lines.
    // If no copy was set aside the placeholder becomes empty text, and the comparison with the log
    // fails.
    for (auto [from, to] : {std::pair{"{main}"s, mainAside}, {"{backup}"s, backupAside}, {"{path}"s, path_}})
      for (size_t at; (at = line.find(from)) != std::string::npos;) line.replace(at, from.size(), to);
    EXPECT_EQ(log_.lines(), std::vector<std::string>{line});
    // The damaged bytes are kept, and the next start loads quietly.
    if (c.main) {
      EXPECT_EQ(readText(mainAside), *c.main);
    }
    // An empty expected result picks out the cases whose backup was damaged; a good backup is used
    // where it is and has no copy to check.
    if (c.backup && c.expected.empty()) {
      EXPECT_EQ(readText(backupAside), *c.backup);
    }
    log_.clear();
    // Recovery has to leave files that the next start accepts as normal, or the same message would
    // come back each time.
    EXPECT_EQ(loadPrefsFile(path_, log_), c.expected);
    EXPECT_TRUE(log_.lines().empty());
  }
}

TEST_F(PrefFileTest, TheStoreRoundTripsThroughTheFile) {
  {
    // The inner scope ends the first store before the second one opens the same directory.
    PrefStore store(std::make_unique<PrefFileBackend>(dir_.string()), &log_);
    store.setInt("level3 point2 is active", 1);
    store.setInt("budan\"7\"=\n\xff", INT_MAX);
    store.setInt("", INT_MIN);
    store.setString("lang", "");
  }  // closing the store writes it
  PrefStore reopened(std::make_unique<PrefFileBackend>(dir_.string()), &log_);
  EXPECT_EQ(reopened.size(), 4u);
  EXPECT_EQ(reopened.getInt("level3 point2 is active"), 1);
  EXPECT_EQ(reopened.getInt("budan\"7\"=\n\xff"), INT_MAX);
  EXPECT_EQ(reopened.getInt(""), INT_MIN);
  EXPECT_TRUE(reopened.hasKey("lang"));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PrefFileTest, AFlushWithoutChangesLeavesTheFileAlone) {
  auto backend = std::make_unique<PrefFileBackend>(dir_.string());
  // Taken before the store becomes the owner; the reference is good for as long as the store
  // lives.
  PrefFileBackend& file = *backend;
  PrefStore store(std::move(backend), &log_);
  store.setInt("coin", 100);
  store.flushAndWait();
  ASSERT_EQ(file.filesWritten(), 1);
  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);

  store.flushAndWait();
  // Setting a key to the value it already has is not a change, so the flush after it must not
  // write either.
  store.setInt("coin", 100);
  store.flushAndWait();
  EXPECT_EQ(file.filesWritten(), 1);
  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  // A save that replaced the file through the temporary one would give the path a new inode even
  // with the same bytes, which a comparison of contents would miss.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(PrefFileTest, DeleteAllPersistsAnEmptyStore) {
  savePrefsFile(path_, kSample);
  {
    PrefStore store(std::make_unique<PrefFileBackend>(dir_.string()), &log_);
    ASSERT_EQ(store.getInt("coin"), 600);
    store.deleteAll();
    store.flushAndWait();
  }
  // Deleting everything writes a file with no entries; the old coins must not return at the next
  // start.
  EXPECT_EQ(readText(path_), formatPrefs({}));
  PrefStore reopened(std::make_unique<PrefFileBackend>(dir_.string()), &log_);
  EXPECT_EQ(reopened.size(), 0u);
}

TEST_F(PrefFileTest, TheNewestOfManyQueuedSnapshotsIsWhatReachesTheDisk) {
  PrefFileBackend backend(dir_.string());
  constexpr int kSnapshots = 200;
  // Queued without waiting, so the writer thread may pass over snapshots that a newer one has
  // overtaken. How many files it writes depends on timing, hence the bounds of 1 and 200 below.
  for (int n = 1; n <= kSnapshots; ++n) backend.write({{"coin", intValue(n)}});
  backend.waitIdle();
  EXPECT_EQ(readText(path_), formatPrefs({{"coin", intValue(kSnapshots)}}));
  EXPECT_GE(backend.filesWritten(), 1);
  EXPECT_LE(backend.filesWritten(), kSnapshots);
}

TEST_F(PrefFileTest, AFailedWriteIsLoggedOnceAndTheNextGoodOneRecovers) {
  const fs::path blocked = dir_ / "blocked";
  // A plain file takes the name of the data directory, so creating the directory fails until it is
  // removed.
  writeText(blocked, "a file where the data directory should be");
  PrefFileBackend backend(blocked.string(), &log_);
  backend.write(kSample);
  backend.waitIdle();
  backend.write(kOther);
  backend.waitIdle();
  // Two writes failed but one line is logged: a repeated failure stays quiet.
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_TRUE(log_.lines()[0].starts_with("prefs: could not save the preferences: cannot create " + blocked.string()))
      << log_.lines()[0];
  EXPECT_EQ(backend.filesWritten(), 0);

  fs::remove(blocked);
  backend.write(kOther);
  backend.waitIdle();
  EXPECT_EQ(backend.filesWritten(), 1);
  EXPECT_EQ(readText(blocked / "prefs.txt"), formatPrefs(kOther));
}

// A disk that fills up: every write after the first kRoom bytes of a file fails as a full disk does.
constexpr size_t kRoom = 10;
// Counts the bytes over all calls, whatever the descriptor, so a test must set it back to 0 before
// it installs the function.
size_t gWrittenToFile = 0;
ssize_t fullDiskWrite(int fd, const void* bytes, size_t count) {
  if (gWrittenToFile >= kRoom) {
    errno = ENOSPC;
    return -1;
  }
  // The call that reaches the limit is a short write, as on a real disk: asked for 50 bytes, the
  // first call writes 10 and returns 10, and the next one fails. The saver therefore has to carry
  // on after a partial write to meet the error.
  const size_t n = std::min(count, kRoom - gWrittenToFile);
  gWrittenToFile += n;
  return ::write(fd, bytes, n);
}

TEST_F(PrefFileTest, AFullDiskIsReportedLeavesNoPartialFileAndTheNextFlushTriesAgain) {
  savePrefsFile(path_, kOther);
  const std::string before = readText(path_);
  {
    auto backend = std::make_unique<PrefFileBackend>(dir_.string(), &log_);
    PrefFileBackend& file = *backend;
    PrefStore store(std::move(backend), &log_);
    log_.clear();
    gWrittenToFile = 0;
    setPrefFileWriteCall(&fullDiskWrite);
    store.setInt("coin", 700);
    store.flushAndWait();
    // Done after flushAndWait, so the writer thread has finished with the replacement; a null
    // pointer brings the real write back.
    setPrefFileWriteCall(nullptr);

    EXPECT_EQ(store.saveError(), "cannot write " + path_ + ".tmp: No space left on device");
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"prefs: could not save the preferences: " + store.saveError()});
    EXPECT_EQ(readText(path_), before);
    // Neither the temporary file nor a backup may remain: the failed save gave up before it
    // touched the good file.
    EXPECT_EQ(dirNames(), std::vector<std::string>{"prefs.txt"});
    EXPECT_EQ(file.filesWritten(), 0);

    // Room again: the next flush writes the coins, though nothing changed since.
    store.flushAndWait();
    EXPECT_EQ(store.saveError(), "");
    EXPECT_EQ(file.filesWritten(), 1);
    EXPECT_EQ(log_.lines().back(), "prefs: the preferences are saved again");
  }
  PrefStore reopened(std::make_unique<PrefFileBackend>(dir_.string()), &log_);
  EXPECT_EQ(reopened.getInt("coin"), 700);
}

TEST_F(PrefFileTest, AFailedSaveIsRetriedByTheFramesAfterIt) {
  auto backend = std::make_unique<PrefFileBackend>(dir_.string(), &log_);
  PrefFileBackend& file = *backend;
  PrefStore store(std::move(backend), &log_);
  gWrittenToFile = 0;
  setPrefFileWriteCall(&fullDiskWrite);
  store.setInt("coin", 700);
  // The first tick gives the store its starting time; the second, one interval later, is the one
  // that starts the save.
  store.tick(0.0);
  store.tick(PrefStore::kAutoFlushSeconds);
  // Waits for the save to fail before the real write returns; otherwise the writer might still
  // succeed.
  file.waitIdle();
  setPrefFileWriteCall(nullptr);
  ASSERT_FALSE(store.saveError().empty());
  ASSERT_EQ(file.filesWritten(), 0);
  store.tick(PrefStore::kAutoFlushSeconds + 0.5);
  // This tick comes kAutoFlushSeconds + 0.5 after the one before, more than a full interval, so
  // the retry is due although no value was set since.
  store.tick(2.0 * PrefStore::kAutoFlushSeconds + 1.0);
  file.waitIdle();
  EXPECT_EQ(file.filesWritten(), 1);
  EXPECT_EQ(store.saveError(), "");
}

TEST_F(PrefFileTest, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
  const fs::path victim = dir_ / "victim";
  writeText(victim, "keep me\n");
  // Opening the temporary name in the ordinary way would follow the link and overwrite the victim.
  // The save must still succeed, with a regular file of its own.
  fs::create_symlink(victim, path_ + ".tmp");
  EXPECT_EQ(savePrefsFile(path_, kSample), "");
  EXPECT_EQ(readText(victim), "keep me\n");
  EXPECT_FALSE(fs::is_symlink(path_));
  EXPECT_EQ(readText(path_), formatPrefs(kSample));
  // symlink_status looks at the link itself, so a link left behind is noticed whatever it points
  // to.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path_ + ".tmp")));
}

TEST_F(PrefFileTest, ALoadSaysWhatItRestoredForThePlayer) {
  std::string damaged = formatPrefs(kSample);
  damaged[damaged.find("600")] = '9';
  const struct {
    const char* name;
    std::optional<std::string> main, backup;
    // Nothing covers both a good file and a first run; Emptied means that a file was there but
    // nothing could be recovered.
    PrefRestore restored;
  } cases[] = {
      {"good file", formatPrefs(kSample), std::nullopt, PrefRestore::Nothing},
      {"first run", std::nullopt, std::nullopt, PrefRestore::Nothing},
      {"damaged, good backup", damaged, formatPrefs(kOther), PrefRestore::FromBackup},
      {"damaged, no backup", damaged, std::nullopt, PrefRestore::Emptied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    if (c.main) writeText(path_, *c.main);
    if (c.backup) writeText(backup_, *c.backup);
    PrefStore store(std::make_unique<PrefFileBackend>(dir_.string()), &log_);
    EXPECT_EQ(store.restored(), c.restored);
  }
}

// Snapshot number n: its size and bytes change with n, so a file torn between
// two of them cannot pass for either.
PrefSnapshot numbered(int n) {
  PrefSnapshot s;
  // For n = 3 this makes 8 keys with the values 0, 3, 6 up to 21, then seq = 3 and the text "ddd".
  // Starting at 1000 keeps the key numbers at four digits, so they sort in numeric order.
  for (int k = 0; k < 5 + n % 40; ++k) s.emplace_back("key " + std::to_string(1000 + k), intValue(n * k));
  s.emplace_back("seq", intValue(n));
  s.emplace_back("text", stringValue(std::string(static_cast<size_t>(n % 300), static_cast<char>('a' + n % 26))));
  return s;
}

int numberOf(const PrefSnapshot& s) {
  // Takes the number from the last entry but one, then rebuilds that snapshot and compares all of
  // it. Anything that is not exactly one numbered snapshot gives -1.
  if (s.size() < 2 || s[s.size() - 2].first != "seq") return -1;
  const int n = s[s.size() - 2].second.i;
  return s == numbered(n) ? n : -1;
}

TEST_F(PrefFileTest, KillingTheProcessWhileItSavesNeverLeavesADamagedStore) {
  // Kills are spread over about two saves' time, whatever this disk's speed.
  constexpr int kCalibration = 10;
  const auto calibrationStart = std::chrono::steady_clock::now();
  // Ten saves of number 0 also leave both the file and its backup holding it, which is the state
  // that onDisk = 0 and the backup checks of the first round rely on.
  for (int n = 0; n < kCalibration; ++n) ASSERT_EQ(savePrefsFile(path_, numbered(0)), "");
  const auto perSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                             calibrationStart) / kCalibration;
  // With 400 microseconds for a save the kill falls somewhere in the next 800. The floor of 100
  // keeps the remainder below from dividing by zero on a very fast disk.
  const auto killWindow = static_cast<uint32_t>(std::max<int64_t>(2 * perSave.count(), 100));

  std::mt19937 random(20240611);
  int onDisk = 0;
  constexpr int kRounds = 150;
  for (int round = 0; round < kRounds; ++round) {
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(reports[0]);
      // The child saves rising numbers until it is killed and reports each one only after its save
      // has returned, so a number read from the pipe stands for a finished save.
      for (int n = onDisk + 1;; ++n) {
        // _exit ends the child at once, without running the exit handlers it inherited from the
        // test program.
        if (!savePrefsFile(path_, numbered(n)).empty()) ::_exit(2);
        if (::write(reports[1], &n, sizeof n) != sizeof n) ::_exit(3);
      }
    }
    ::close(reports[1]);
    // After the first save is done, so that the kill lands in a later one.
    pollfd firstReport{reports[0], POLLIN, 0};
    // A child that dies early also ends the wait, because its end of the pipe closes; the exit
    // status then tells the two apart. This needs the parent's own write end to be closed first.
    const bool reported = ::poll(&firstReport, 1, 10000) == 1;
    ::usleep(random() % killWindow);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The checks wait until the child has been killed and reaped, so a failure here leaves no
    // process still saving.
    ASSERT_TRUE(reported) << "the saving child never finished a save";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;
    int lastReported = onDisk;
    // Drains the pipe to its last number. The read returns 0 at the end because no process holds
    // the write end any more.
    for (int n; ::read(reports[0], &n, sizeof n) == sizeof n;) lastReported = n;
    ::close(reports[0]);

    const int loaded = numberOf(loadPrefsFile(path_, log_));
    // The loader logs when it finds damage or a missing main file, so a silent log shows that the
    // file itself was whole.
    ASSERT_TRUE(log_.lines().empty()) << log_.lines()[0];
    // The last save known to be done, or the one that was under way.
    ASSERT_TRUE(loaded == lastReported || loaded == lastReported + 1) << loaded << " after " << lastReported;
    const PrefParseResult backup = parsePrefs(readText(backup_));
    ASSERT_TRUE(backup.ok) << backup.error;
    // Normally the backup is one save behind. It has the same number when the kill fell after the
    // backup was renewed but before the new file took its place.
    ASSERT_TRUE(numberOf(backup.values) == loaded - 1 || numberOf(backup.values) == loaded);
    // The next child continues from what is really on disk, so the numbers rise by one with each
    // save across the rounds.
    onDisk = loaded;
  }
  RecordProperty("saves", onDisk);
}

TEST(DefaultDataDirTest, FollowsXdgDataHomeThenHome) {
  auto keep = [](const char* name) -> std::optional<std::string> {
    // Copied into a string, since the pointer from getenv may not outlive the setenv calls below.
    // An unset variable is kept apart from an empty one so that it can be unset again.
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
  // XDG_DATA_HOME counts only as an absolute path; unset, empty or relative, it gives way to
  // .local/share under HOME.
  const struct {
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/data/xdg", "/home/player", "/data/xdg/binday"},
      {nullptr, "/home/player", "/home/player/.local/share/binday"},
      {"", "/home/player", "/home/player/.local/share/binday"},
      {"relative/dir", "/home/player", "/home/player/.local/share/binday"},
  };
  for (const auto& c : cases) {
    c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(defaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // Puts the environment back for the tests that run after this one in the same process.
  xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace bd
