// The in-memory preference store and how it hands snapshots to its backend.
#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/log.h"

namespace bd {
namespace {

using namespace std::string_view_literals;

// What the store did to its backend, kept outside the backend the store owns.
struct BackendRecord {
  // Returned as a copy by load(), and never updated by write(). A test fills it before
  // makeStore(), and a second store in the same test loads the same keys again.
  PrefSnapshot stored;
  int loads = 0;
  std::vector<PrefSnapshot> writes;
  int waits = 0;
};

// Stands in for real storage: write() finishes at once by appending to the record, so tests can
// check the result right after a flush without any thread or file.
class RecordingBackend : public PrefBackend {
 public:
  explicit RecordingBackend(BackendRecord& record) : record_(record) {}
  PrefSnapshot load(DevLog&) override {
    ++record_.loads;
    return record_.stored;
  }
  void write(PrefSnapshot snapshot) override { record_.writes.push_back(std::move(snapshot)); }
  void waitIdle() override { ++record_.waits; }

 private:
  // A reference, so the record must outlive the store that owns this backend.
  BackendRecord& record_;
};

class PrefStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<PrefStore> makeStore(DevLog* log) {
    return std::make_unique<PrefStore>(std::make_unique<RecordingBackend>(record_), log);
  }
  // Each test gets a new fixture, so the counts start at zero. Stores are locals of the test body
  // and die before this member, so a write made while a store closes still lands in a live record.
  BackendRecord record_;
  DevLog log_;
};

// The leading flag tells a string (true) from an int (false); the field that is not in use keeps
// its empty value.
PrefValue intValue(int i) { return PrefValue{false, i, {}}; }
PrefValue stringValue(std::string s) { return PrefValue{true, 0, std::move(s)}; }

TEST_F(PrefStoreTest, AbsentKeysAndKeysOfTheOtherTypeReadTheFallback) {
  PrefStore store;
  EXPECT_EQ(store.getInt("coin"), 0);
  EXPECT_EQ(store.getInt("coin", 100), 100);
  EXPECT_EQ(store.getString("lang"), "");
  EXPECT_EQ(store.getString("lang", "zh"), "zh");
  EXPECT_FALSE(store.hasKey("coin"));

  store.setString("lang", "en");
  // The key exists but holds a string, so an int read gets the fallback while hasKey() still says
  // true.
  EXPECT_EQ(store.getInt("lang", 5), 5);
  EXPECT_TRUE(store.hasKey("lang"));
  // A write of the other type replaces the key rather than adding a second one.
  store.setInt("lang", 3);
  EXPECT_EQ(store.getInt("lang"), 3);
  EXPECT_EQ(store.getString("lang", "none"), "none");
  EXPECT_EQ(store.size(), 1u);
}

TEST_F(PrefStoreTest, KeysAreComparedByteForByte) {
  PrefStore store;
  store.setInt("budan0", 1);
  // The sv suffix keeps all 8 bytes, including the zero byte. As a plain C string the key would
  // end after 6 bytes and overwrite "budan0".
  store.setInt("budan0\0x"sv, 2);
  store.setInt("Budan0", 3);
  store.setInt("", 4);
  EXPECT_EQ(store.getInt("budan0"), 1);
  EXPECT_EQ(store.getInt("budan0\0x"sv), 2);
  EXPECT_EQ(store.getInt("Budan0"), 3);
  EXPECT_EQ(store.getInt(""), 4);
  // These 7 bytes are one longer than "budan0" and one shorter than the 8-byte key, so neither a
  // prefix nor a truncated match may count.
  EXPECT_FALSE(store.hasKey("budan0\0"sv));
  // Even the lowest int reads back as itself and not as the fallback, so no int value can serve as
  // a marker for an absent key.
  store.setInt("extreme", INT_MIN);
  EXPECT_EQ(store.getInt("extreme", 7), INT_MIN);
}

TEST_F(PrefStoreTest, LoadsTheStoredKeysWithOrWithoutALog) {
  record_.stored = {{"coin", intValue(600)}, {"lang", stringValue("en")}};
  // The cast gives both list elements the type DevLog*; with a bare nullptr the list's type could
  // not be deduced. Each store closes at the end of its pass, before the checks below the loop.
  for (DevLog* log : {&log_, static_cast<DevLog*>(nullptr)}) {
    auto store = makeStore(log);
    EXPECT_EQ(store->getInt("coin"), 600);
    EXPECT_EQ(store->getString("lang"), "en");
    EXPECT_FALSE(store->dirty());
  }
  EXPECT_EQ(record_.loads, 2);
  // Nothing changed, so closing the stores wrote nothing back.
  EXPECT_TRUE(record_.writes.empty());
}

TEST_F(PrefStoreTest, FlushHandsOverASortedSnapshotOnlyWhenSomethingChanged) {
  auto store = makeStore(&log_);
  store->flush();
  EXPECT_TRUE(record_.writes.empty());

  // Set out of order on purpose, since the snapshot must come out sorted by key.
  store->setInt("level3 point2 is active", 1);
  store->setString("lang", "zh");
  store->setInt("coin", 100);
  store->flush();
  ASSERT_EQ(record_.writes.size(), 1u);
  EXPECT_EQ(record_.writes[0], (PrefSnapshot{{"coin", intValue(100)},
                                             {"lang", stringValue("zh")},
                                             {"level3 point2 is active", intValue(1)}}));

  store->flush();
  store->setInt("coin", 100);  // the same value: not a change
  store->setString("lang", "zh");
  store->flush();
  EXPECT_EQ(record_.writes.size(), 1u);

  store->setInt("coin", 200);
  store->flush();
  ASSERT_EQ(record_.writes.size(), 2u);
  EXPECT_EQ(record_.writes[1][0], (std::pair<std::string, PrefValue>{"coin", intValue(200)}));
}

TEST_F(PrefStoreTest, SnapshotsStaySortedAndCurrentAsKeysComeAndGo) {
  PrefStore store;
  // "level8 cars" sorts before "levels" because the byte '8' is lower than 's'.
  for (const char* key : {"levels", "car1", "level8 cars", "coin"}) store.setInt(key, 1);
  EXPECT_EQ(store.snapshot(), (PrefSnapshot{{"car1", intValue(1)}, {"coin", intValue(1)},
                                            {"level8 cars", intValue(1)}, {"levels", intValue(1)}}));
  // The first snapshot has already been taken, so the next must pick up a changed value, a key
  // that sorts before the rest and a change of type.
  store.setInt("coin", 2);
  store.setInt("budan0", 1);
  store.setString("car1", "x");
  EXPECT_EQ(store.snapshot(), (PrefSnapshot{{"budan0", intValue(1)}, {"car1", stringValue("x")}, {"coin", intValue(2)},
                                            {"level8 cars", intValue(1)}, {"levels", intValue(1)}}));
  store.deleteAll();
  EXPECT_TRUE(store.snapshot().empty());
  store.setInt("selectcar", 0);
  EXPECT_EQ(store.snapshot(), (PrefSnapshot{{"selectcar", intValue(0)}}));
}

TEST_F(PrefStoreTest, DeleteAllWritesAnEmptyStore) {
  record_.stored = {{"coin", intValue(600)}, {"car0", intValue(1)}};
  auto store = makeStore(&log_);
  store->deleteAll();
  EXPECT_FALSE(store->hasKey("coin"));
  EXPECT_EQ(store->getInt("coin"), 0);
  // Clearing loaded keys counts as a change, so an empty snapshot is written; otherwise the old
  // keys would return on the next load.
  store->flush();
  ASSERT_EQ(record_.writes.size(), 1u);
  EXPECT_TRUE(record_.writes[0].empty());
}

TEST_F(PrefStoreTest, TickFlushesChangesPendingForTwoSeconds) {
  auto store = makeStore(&log_);
  // Setters take no time, so a change is dated by the latest tick: set after 10.0, it is due at
  // 12.0, and 11.99 is still too early.
  store->tick(10.0);
  store->setInt("coin", 1);
  store->tick(11.0);
  store->setInt("coin", 2);  // a later change does not restart the wait
  store->tick(11.99);
  EXPECT_TRUE(record_.writes.empty());
  store->tick(12.0);
  ASSERT_EQ(record_.writes.size(), 1u);
  EXPECT_EQ(record_.writes[0][0].second, intValue(2));

  store->tick(20.0);  // nothing pending: nothing written
  EXPECT_EQ(record_.writes.size(), 1u);
  store->setInt("coin", 3);  // the wait starts at the first change after a flush
  store->tick(21.9);
  EXPECT_EQ(record_.writes.size(), 1u);
  // Counted from the tick at 20.0, the wait is 1.9 s at 21.9 and reaches the full 2 s here.
  store->tick(22.0);
  EXPECT_EQ(record_.writes.size(), 2u);
}

TEST_F(PrefStoreTest, AnExplicitFlushRestartsTheAutoFlushWait) {
  auto store = makeStore(&log_);
  store->tick(0.0);
  store->setInt("pickuptrash", 1);
  store->tick(1.0);
  store->flush();
  store->tick(1.5);
  store->setInt("pickuptrash", 0);
  store->tick(3.0);  // 2 s after the first change, but only 1.5 s after this one
  EXPECT_EQ(record_.writes.size(), 1u);
  // The second change dates from the tick at 1.5, so it falls due at 3.5.
  store->tick(3.5);
  EXPECT_EQ(record_.writes.size(), 2u);
}

TEST_F(PrefStoreTest, FlushAndWaitAndClosingTheStoreReachTheBackend) {
  auto store = makeStore(&log_);
  store->setInt("coin", 5);
  store->flushAndWait();
  EXPECT_EQ(record_.writes.size(), 1u);
  EXPECT_EQ(record_.waits, 1);

  store->setInt("coin", 6);
  store.reset();  // quitting without an explicit flush keeps the last change
  ASSERT_EQ(record_.writes.size(), 2u);
  EXPECT_EQ(record_.writes[1][0].second, intValue(6));
  // One wait came from flushAndWait() and one from closing the store, which must let its last
  // write finish before the backend goes.
  EXPECT_EQ(record_.waits, 2);
}

}  // namespace
}  // namespace bd
