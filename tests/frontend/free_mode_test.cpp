// Free mode: the drawn level and the keys that carry it into the gameplay
// scene; the free-level entries.
#include "frontend/free_mode.h"

#include <set>

#include <gtest/gtest.h>

#include "frontend/free_level_selection.h"
#include "platform/random.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The world holds one freemode object. The tests call freemode1 on it directly and read the stored
// keys back without running a frame, so the scene load it asks for stays pending.
class FreeMode : public ::testing::Test {
 protected:
  FreeMode() {
    // The scene is registered before freemode1 asks for it, so that the pending index can be
    // compared with a real entry.
    w.engine().scenes().add({"Loading", "scenes/Loading.json"});
    w.load(R"({"objects":[{"name":"Free","components":{"freemode":{}}}]})");
  }
  freemode& free() { return *w.component<freemode>("Free"); }
  test::TestWorld w;
};

TEST_F(FreeMode, WritesTheDrawnLevelAndGoesOnToTheGameplayScene) {
  // These keys start at 1 so that the zeros checked below prove a write; a missing key could read
  // as 0 too. The level 2 traffic key stands for an earlier choice that the draw must clear,
  // unless it picks 2 itself.
  w.prefs().setInt("freemodeslect", 1);
  w.prefs().setInt("freemodescriptoff", 1);
  w.prefs().setInt("level2 cars", 1);
  Random same(7);  // the world's random source starts from seed 7
  // The upper bound is left out of the range, so this gives 1 to 7. It matches only while
  // freemode1 makes the first draw from the world's source.
  const int expected = same.range(1, 8);

  free().freemode1();
  EXPECT_EQ(free().num, expected);
  EXPECT_EQ(w.prefs().getInt("freemodeslect"), 0);
  EXPECT_EQ(w.prefs().getInt("freemodescriptoff"), 0);
  EXPECT_EQ(w.prefs().getInt("freemodepoints"), 1);
  EXPECT_EQ(w.prefs().getInt("levels"), expected);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(w.prefs().getInt("level" + std::to_string(i) + " cars"), i == expected ? 1 : 0) << i;
  }
  EXPECT_TRUE(w.logged("number" + std::to_string(expected)));
  EXPECT_EQ(w.engine().scenes().pending(), w.engine().scenes().indexOf("Loading"));
  // The loading screen goes on to the gameplay scene only with "load" 1.
  EXPECT_EQ(w.prefs().getInt("load"), 1);
}

TEST_F(FreeMode, DrawsEveryLevelFromOneToSevenAndNeverEight) {
  // All draws are held to 1 to 7, so a set of seven different numbers means each level came up.
  // The seed is fixed, which makes the 300 draws the same on every run.
  std::set<int> drawn;
  for (int i = 0; i < 300; ++i) {
    free().freemode1();
    ASSERT_GE(free().num, 1);
    ASSERT_LE(free().num, 7);
    drawn.insert(free().num);
  }
  EXPECT_EQ(drawn.size(), 7u);
}

// Nine entries, all hidden at first, so one that shows was switched on by the chooser.
const char* kEntries = R"({"objects":[
  {"name":"Chooser","components":{"freelevelselection":{"freelevel":["E0","E1","E2","E3","E4","E5","E6","E7","E8"]}}},
  {"name":"E0","active":false},{"name":"E1","active":false},{"name":"E2","active":false},
  {"name":"E3","active":false},{"name":"E4","active":false},{"name":"E5","active":false},
  {"name":"E6","active":false},{"name":"E7","active":false},{"name":"E8","active":false}]})";

int countLines(test::TestWorld& w, const std::string& line) {
  int n = 0;
  // A comparison adds 1 when the whole line is equal; a line that merely contains the text doesn't
  // count.
  for (const auto& l : w.log().lines()) n += l == line;
  return n;
}

TEST(FreeLevelSelection, EachOpenFreeLevelShowsTheEntriesAgain) {
  test::TestWorld w;
  w.prefs().setInt("freelevel3", 1);
  w.prefs().setInt("freelevel6", 1);
  w.prefs().setInt("freelevel7", 2);  // only 1 counts
  w.load(kEntries);
  w.frames(1);
  for (int i = 0; i <= 8; ++i) EXPECT_TRUE(w.object("E" + std::to_string(i))->activeSelf()) << i;
  // Two free levels are open, 3 and 6, and each goes through all nine entries: 2 times 9 is 18
  // lines.
  EXPECT_EQ(countLines(w, "load freee mode levelssssss"), 18);
}

TEST(FreeLevelSelection, WithoutOpenFreeLevelsNothingChanges) {
  test::TestWorld w;
  w.load(kEntries);
  w.frames(1);
  for (int i = 0; i <= 8; ++i) EXPECT_FALSE(w.object("E" + std::to_string(i))->activeSelf()) << i;
  EXPECT_EQ(countLines(w, "load freee mode levelssssss"), 0);
}

}  // namespace
}  // namespace bd
