// The key catalogue's spelling and the level-progress reset.
#include "core/resetmap.h"

#include <gtest/gtest.h>

#include "core/keys.h"
#include "platform/prefs.h"
#include "support/test_world.h"

namespace bd {
namespace {

using Keys = std::vector<std::string>;

// Written out by hand instead of built from the catalogue, so that a changed spelling there fails
// the test. Saved progress is found by these exact strings, including "point2 is disable", which
// does not follow the pattern of the others.
const Keys kGuideMarkers = {
    "level1 is active",        "point2 is disable",       "level2 is active",        "level3 is active",
    "level3 point2 is active", "level3 point3 is active", "level4 is active",        "level4 point2 is active",
    "level4 point3 is active", "level4 point4 is active", "level5 is active",        "level5 point2 is active",
    "level5 point3 is active", "level5 point4 is active", "level5 point5 is active", "level6 is active",
    "level6 point2 is active", "level6 point3 is active", "level7 is active",        "level7 point2 is active",
    "level7 point3 is active", "level8 is active",        "level8 point2 is active", "level8 point3 is active",
};

TEST(ProgressKeys, BuiltKeysAreSpelledAsTheScreensReadThem) {
  EXPECT_EQ(keys::guideMarkers(), kGuideMarkers);
  EXPECT_EQ(keys::car(0), "car0");
  EXPECT_EQ(keys::car(11), "car11");
  EXPECT_EQ(keys::levelUnlock(2), "level2 unlock");
  EXPECT_EQ(keys::levelCars(8), "level8 cars");
  EXPECT_EQ(keys::levelCompleted(3), "level3 is completed");
  EXPECT_EQ(keys::budan("0"), "budan0");
  // The suffix is appended as it stands, with no separator and with its spaces kept.
  EXPECT_EQ(keys::budan("a b"), "budana b");
  EXPECT_EQ(keys::freeLevel(5), "freelevel5");
  // Level 1 has no point keys, and an empty string says so.
  EXPECT_EQ(keys::pointKey(1, 1), "");
  EXPECT_EQ(keys::pointKey(2, 2), "garbagecollectpoint2");
  // The spelling changes between levels, so a point key has to come from the catalogue and cannot
  // be derived from another level's key.
  EXPECT_EQ(keys::pointKey(5, 5), "garbagecollelv5p5");
}

// Everything the reset must leave as it was.
Keys keptKeys() {
  Keys kept = {"coin", "selectcar", "soundOnOff", "music", "levels", "steeringoff", "timestoped",
               "pickuptrash", "fillimage", "freemodepoints", "freemodeslect", "truckcolor", "redtruck"};
  for (int level = 1; level <= 8; ++level) {
    kept.push_back(keys::levelCars(level));
    kept.push_back(keys::freeLevel(level));
    if (level >= 2) kept.push_back(keys::levelUnlock(level));
    // The level check in the condition skips level 1, whose empty point key must not be stored.
    for (int point = 1; point <= keys::kPointsInLevel[level] && level >= 2; ++point) {
      kept.push_back(keys::pointKey(level, point));
    }
  }
  for (int i = 0; i < 6; ++i) kept.push_back(keys::car(i));
  return kept;
}

TEST(ResetMap, ClearsLevelProgressAndLeavesEverythingElse) {
  Keys cleared = {"freemodescriptoff", "load", "lastpoint"};
  cleared.insert(cleared.end(), kGuideMarkers.begin(), kGuideMarkers.end());
  // Built here without the catalogue's helper, so the two spellings check each other.
  for (int level = 1; level <= 8; ++level) cleared.push_back("level" + std::to_string(level) + " is completed");

  test::TestWorld w;
  // Starts at 1 so that a key the reset misses is told apart from one it wrote as 0.
  for (const auto& k : cleared) w.prefs().setInt(k, 1);
  for (const auto& k : keptKeys()) w.prefs().setInt(k, 1);
  // Overwrites the 1 set just above, which is why the loop below passes over coin and its amount
  // is checked separately.
  w.prefs().setInt("coin", 4300);
  w.prefs().setString("lang", "en");
  const size_t before = w.prefs().size();

  w.load(R"({"objects":[{"name":"Reset","components":{"resetmap":{}}}]})");
  w.frames(1);
  for (const auto& k : cleared) EXPECT_EQ(w.prefs().getInt(k), 0) << k;
  for (const auto& k : keptKeys()) {
    if (k != "coin") {
      EXPECT_EQ(w.prefs().getInt(k), 1) << k;
    }
  }
  EXPECT_EQ(w.prefs().getInt("coin"), 4300);
  EXPECT_EQ(w.prefs().getString("lang"), "en");
  EXPECT_EQ(w.prefs().size(), before) << "written as 0, never deleted";
}

TEST(ResetMap, OnAFreshInstallItCreatesOnlyItsOwnKeys) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Reset","components":{"resetmap":{}}}]})");
  w.frames(1);
  // Three single keys, 24 guide markers and 8 completed levels make 35. A larger count would mean
  // that the reset wrote a key outside its own list.
  EXPECT_EQ(w.prefs().size(), 3u + kGuideMarkers.size() + 8u);
  EXPECT_FALSE(w.prefs().hasKey("coin"));
  EXPECT_FALSE(w.prefs().hasKey("level2 unlock"));
}

}  // namespace
}  // namespace bd
