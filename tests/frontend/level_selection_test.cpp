// The level selection: locks and the level gift from the unlock keys, what
// choosing a level writes, the lock panel, and the gift video.
#include "frontend/level_selection.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/scene_flow_world.h"
#include "core/keys.h"
#include "platform/input.h"
#include "platform/scenes.h"

namespace bd {
namespace {

using test::BridgeWorld;
using test::SceneFlowWorld;

// The scene a load was asked for in this frame, or "" when none was.
std::string pendingScene(Engine& e) {
  // A load is only pending until a frame carries it out, so this has to be read before the next
  // frame. The index is optional and is dereferenced only when set.
  auto index = e.scenes().pending();
  return index ? e.scenes().at(*index)->name : "";
}

// Off the device with videos on offer, or in test mode (no videos).
const char* kVideos = R"({"isTest":false,"bReward":true})";
const char* kNoVideos = R"({"isTest":false,"bReward":false})";
// Leaves the reward answer out, because test mode offers no videos by itself.
const char* kTestMode = R"({"isTest":true})";

// The lock pictures start at level 2, so entry 0 of lockimges belongs to level 2 and entry 6 to
// level 8; level 1 has none. Everything the screen may show begins hidden, so a shown object was
// switched on by the screen.
const char* kScreen = R"({"objects":[
  {"name":"Levels","components":{"levelselection":{
     "lockpanel":"Lock Panel","scrolling":"Scroll",
     "lockimges":["Scroll/Lock 2","Scroll/Lock 3","Scroll/Lock 4","Scroll/Lock 5",
                  "Scroll/Lock 6","Scroll/Lock 7","Scroll/Lock 8"],
     "giftBtn":"Gift Button","levelGift":"Gift Offer"}}},
  {"name":"Lock Panel","active":false},
  {"name":"Scroll","children":[
     {"name":"Lock 2","active":false},{"name":"Lock 3","active":false},{"name":"Lock 4","active":false},
     {"name":"Lock 5","active":false},{"name":"Lock 6","active":false},{"name":"Lock 7","active":false},
     {"name":"Lock 8","active":false}]},
  {"name":"Gift Button","active":false},
  {"name":"Gift Offer","active":false}]})";

// Each test opens the screen with a chosen bridge and number of unlocked levels. The world belongs
// to the fixture and the screen pointer points into it, so both are replaced together in open.
class LevelSelection : public ::testing::Test {
 protected:
  // Unlock keys are written before the screen is created, as earlier play leaves them.
  void open(const char* bridge, int unlockedUpTo = 1) {
    w.reset();  // one world at a time: the bridge is a singleton
    w = std::make_unique<SceneFlowWorld>(makeDesktopHost(), bridge);
    // With the default of 1 the loop writes nothing, which is a fresh install; 5 writes the keys
    // of levels 2 to 5.
    for (int level = 2; level <= unlockedUpTo; ++level) w->prefs().setInt(keys::levelUnlock(level), 1);
    // Tests read the locks and the gift straight after open, so the screen has to set them up
    // during the load, without a frame.
    w->load(kScreen);
    screen = w->component<levelselection>("Levels");
  }
  // Reads the object's own switch, so a lock reports its state even while the Scroll above it is
  // hidden.
  bool shown(const std::string& name) { return w->object(name)->activeSelf(); }
  bool lockShown(int level) { return shown("Lock " + std::to_string(level)); }

  std::unique_ptr<SceneFlowWorld> w;
  levelselection* screen = nullptr;
};

TEST_F(LevelSelection, FreshInstallLocksLevelsTwoToEightAndOffersTheGift) {
  open(kVideos);
  for (int level = 2; level <= 8; ++level) EXPECT_TRUE(lockShown(level)) << level;
  // The gift is the lowest locked level, here 2, as level 1 needs no unlocking.
  EXPECT_EQ(screen->levelGiftNum, 2);
  EXPECT_TRUE(shown("Gift Offer"));
  EXPECT_TRUE(shown("Gift Button"));
  EXPECT_TRUE(w->logged("levelGiftNum2"));
  EXPECT_TRUE(w->logged("选关"));
  EXPECT_TRUE(w->logged("changeState4"));
  EXPECT_EQ(w->engine().time().timeScale(), 1.0f);
}

TEST_F(LevelSelection, TheGiftNumberIsTheFirstLockedLevel) {
  open(kVideos, 5);
  for (int level = 2; level <= 5; ++level) EXPECT_FALSE(lockShown(level)) << level;
  for (int level = 6; level <= 8; ++level) EXPECT_TRUE(lockShown(level)) << level;
  EXPECT_EQ(screen->levelGiftNum, 6);
}

TEST_F(LevelSelection, EverythingUnlockedShowsNoLockAndNoGiftEvenWithVideos) {
  open(kVideos, 8);
  for (int level = 2; level <= 8; ++level) EXPECT_FALSE(lockShown(level)) << level;
  // 0 means that no level is left to give, and it hides the gift although videos are on offer.
  EXPECT_EQ(screen->levelGiftNum, 0);
  EXPECT_FALSE(shown("Gift Offer"));
  EXPECT_FALSE(shown("Gift Button"));
  EXPECT_TRUE(w->logged("levelGiftNum0"));
}

TEST_F(LevelSelection, WithoutVideosTheLocksShowButNoGift) {
  for (const char* bridge : {kNoVideos, kTestMode}) {
    SCOPED_TRACE(bridge);
    open(bridge);
    for (int level = 2; level <= 8; ++level) EXPECT_TRUE(lockShown(level)) << level;
    // The number is worked out even without videos; what depends on them is the offer, the button
    // and the log line checked below.
    EXPECT_EQ(screen->levelGiftNum, 2);
    EXPECT_FALSE(shown("Gift Offer"));
    EXPECT_FALSE(shown("Gift Button"));
    EXPECT_FALSE(w->logged("levelGiftNum2"));
  }
}

TEST_F(LevelSelection, ChoosingAnOpenLevelWritesItsTrafficAndOpensTheStore) {
  struct Case {
    int level, unlockedUpTo;
  };
  // Level 1 has no unlock key at all; level 8 is the last of the traffic keys.
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{8, 8}}) {
    SCOPED_TRACE(c.level);
    // The chosen level is also the highest one unlocked, so the cases cover both ends, 1 and 8,
    // and one between.
    open(kTestMode, c.unlockedUpTo);
    screen->levelselect(c.level);
    EXPECT_EQ(w->prefs().getInt("levels"), c.level);
    for (int i = 1; i <= 8; ++i) {
      EXPECT_EQ(w->prefs().getInt(keys::levelCars(i)), i == c.level ? 1 : 0) << i;
      // A missing key reads as 0 like a written one, so the value alone would not show that the
      // other seven were written.
      EXPECT_TRUE(w->prefs().hasKey(keys::levelCars(i))) << "every traffic key is written";
    }
    EXPECT_EQ(w->prefs().getInt("freemodeslect"), 1);
    EXPECT_EQ(w->prefs().getInt("freemodescriptoff"), 1);
    EXPECT_EQ(pendingScene(w->engine()), "store");
    EXPECT_TRUE(w->logged("for loop workingggggggggggggggg8"));
    EXPECT_TRUE(w->logged("forloop elseeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee8"));
    EXPECT_FALSE(shown("Lock Panel"));
  }
}

TEST_F(LevelSelection, ALockedLevelShowsTheLockPanelForOneSecond) {
  // Level 2 is the last one open, so asking for 3 below meets the first lock.
  open(kTestMode, 2);
  // The keys get values that a wrong write would change: a chosen level, two zeros that must
  // become 1, and traffic on a level that is neither the old choice nor the new one.
  w->prefs().setInt("levels", 2);
  w->prefs().setInt("freemodeslect", 0);
  w->prefs().setInt("freemodescriptoff", 0);
  w->prefs().setInt("level4 cars", 1);
  w->frames(1);
  screen->levelselect(3);
  EXPECT_EQ(w->prefs().getInt("levels"), 2) << "the chosen level stays";
  EXPECT_EQ(w->prefs().getInt("level4 cars"), 1) << "traffic stays";
  EXPECT_FALSE(w->prefs().hasKey("level3 cars"));
  EXPECT_EQ(w->prefs().getInt("freemodeslect"), 1) << "written before the lock test";
  EXPECT_EQ(w->prefs().getInt("freemodescriptoff"), 1);
  EXPECT_TRUE(shown("Lock Panel"));
  EXPECT_FALSE(shown("Scroll"));
  // The two waits bracket the second: the panel still stands after 0.95 and is gone after 1.05.
  w->seconds(0.95);
  EXPECT_TRUE(shown("Lock Panel"));
  w->seconds(0.1);
  EXPECT_FALSE(shown("Lock Panel"));
  EXPECT_TRUE(shown("Scroll"));
  // Frames have run since the choice, so a load that had been asked for would show in the scene
  // name by now.
  EXPECT_EQ(w->scene(), "") << "no scene was loaded";
}

TEST_F(LevelSelection, TheGiftUnlocksTheLowestLockedLevelAndMovesOn) {
  // Levels 2 and 3 are open, so the gift is level 4 and has to move on to 5 once it is given.
  open(kVideos, 3);
  ASSERT_EQ(screen->levelGiftNum, 4);
  screen->clickGift();  // off the device the video succeeds at once
  EXPECT_EQ(w->prefs().getInt("level4 unlock"), 1);
  EXPECT_EQ(w->prefs().getInt("level5 unlock"), 0);
  EXPECT_FALSE(lockShown(4));
  EXPECT_TRUE(lockShown(5));
  EXPECT_EQ(screen->levelGiftNum, 5);
  // Another level is still locked, so the button stays for the next gift, while the offer closes
  // after the first.
  EXPECT_TRUE(shown("Gift Button"));
  EXPECT_FALSE(shown("Gift Offer"));
}

TEST_F(LevelSelection, TheLastGiftHidesTheGiftButton) {
  // Only level 8 is locked, so this gift leaves nothing to give and the number falls back to 0.
  open(kVideos, 7);
  screen->clickGift();
  EXPECT_EQ(w->prefs().getInt("level8 unlock"), 1);
  EXPECT_FALSE(lockShown(8));
  EXPECT_EQ(screen->levelGiftNum, 0);
  EXPECT_FALSE(shown("Gift Button"));
}

TEST_F(LevelSelection, AGiftWithNothingLockedUnlocksNothing) {
  open(kVideos, 8);
  screen->clickGift();
  // With the gift number at 0, an unlock written without checking it would land in this key.
  EXPECT_FALSE(w->prefs().hasKey("level0 unlock"));
  EXPECT_EQ(screen->levelGiftNum, 0);
}

TEST(LevelSelectionOnThePhone, AVideoThatSucceedsAfterTheScreenIsGoneStillUnlocksTheLevel) {
  // This phone reports nothing by itself; the video stays open until the test sends the success
  // message.
  BridgeWorld w(BridgeWorld::manualPhone(), R"({"isTest":false})");
  w.load(kScreen);
  auto* screen = w.component<levelselection>("Levels");
  w.frames(1);
  screen->clickGift();
  EXPECT_EQ(w.prefs().getInt("level2 unlock"), 0) << "not before the host reports success";
  // The screen goes while the video is still running, and the frame after it lets the destruction
  // take effect. The success must then work without the screen, with the level settled at the
  // click.
  w.engine().destroy(&screen->object());
  w.frames(1);
  w.engine().sendMessage("NativeBridge", "RewardSuccess");
  w.frames(1);
  EXPECT_EQ(w.prefs().getInt("level2 unlock"), 1);
  // The gift is given once, to the level that was on offer, and doesn't run on to the next.
  EXPECT_EQ(w.prefs().getInt("level3 unlock"), 0);
}

TEST(LevelSelectionOnThePhone, TheGiftWaitsForTheHostsSuccess) {
  BridgeWorld w(BridgeWorld::manualPhone(), R"({"isTest":false})");
  w.load(kScreen);
  auto* screen = w.component<levelselection>("Levels");
  w.frames(1);
  screen->clickGift();
  // Frames alone must not complete the video, however many pass before the host answers.
  w.frames(3);
  EXPECT_EQ(w.prefs().getInt("level2 unlock"), 0);
  w.engine().sendMessage("NativeBridge", "RewardSuccess");
  w.frames(1);
  EXPECT_EQ(w.prefs().getInt("level2 unlock"), 1);
  // Here the screen is still alive, so besides the stored key its own number moves on from 2 to 3.
  EXPECT_EQ(screen->levelGiftNum, 3);
}

TEST_F(LevelSelection, TheBackButtonGoesToTheMainMenu) {
  open(kTestMode);
  screen->backtomenu();
  // Read without running a frame, while the load is still pending.
  EXPECT_EQ(pendingScene(w->engine()), "Mainmenu");
}

TEST_F(LevelSelection, TheBackKeyOutsideTheLevelSelectionSceneDoesNothing) {
  open(kTestMode);
  w->frames(1);
  w->engine().input().pressKey(Key::Escape);
  w->frames(1);
  EXPECT_EQ(w->scene(), "") << "these objects belong to no named scene, so no menu was loaded";
  // The screen's own object is still there after the key, as it would not be if another scene had
  // replaced these objects.
  EXPECT_NE(w->object("Levels"), nullptr);
}

}  // namespace
}  // namespace bd
