/*
 * Exercises missioncomplete from the start of a level to the scene change that ends it, with a
 * fresh world per case. A typical test brings a level into play, calls one method as a button or
 * the game would, then reads back the preferences, active objects, log and time scale. The
 * steering choice has to come before a pause, because a level starts frozen on that choice. Wins
 * are checked with and without a video on offer, and failures, pauses and navigation get their own
 * groups. Restarts use a separate world that registers real scenes, since they are judged by
 * completed loads.
 */
#include "level/mission_complete.h"

#include <gtest/gtest.h>

#include "level/gameplay_world.h"
#include "platform/animation.h"
#include "platform/audio.h"

namespace bd {
namespace {

using test::GameplayWorld;

// bReward decides what a win shows first: with true the triple offer appears and the navigation
// waits for it, with false the navigation appears at once.
constexpr const char* kVideo = R"({"isTest":false,"bReward":true})";
constexpr const char* kNoVideo = R"({"isTest":false,"bReward":false})";

// A level in play: steering chosen, time running.
void play(GameplayWorld& w, int level = 3) {
  // This leaves the game frozen on the steering choice; the steering() call after it sets time
  // running.
  w.startLevel(level);
  w.manager().steering();
}

void unlockUpTo(GameplayWorld& w, int last) {
  // Counting starts at 2, so a last of 1 writes nothing and leaves level 2 as the lowest locked
  // level.
  for (int n = 2; n <= last; ++n) w.prefs().setInt("level" + std::to_string(n) + " unlock", 1);
}

TEST(Outcome, ReportsTheGameplaySceneWhenItStarts) {
  GameplayWorld w;
  w.startLevel(2);
  EXPECT_TRUE(w.logged("开始游戏"));
  EXPECT_TRUE(w.logged("changeState2"));
  EXPECT_FALSE(w.outcome().gamewin);
}

// For 1 to 7 the payout is (lastUnlocked + 2) * 100, so 1 gives 300 and 7 gives 900. With levels 2
// to 8 all unlocked no locked level remains, and the payout is 100.
struct PayoutCase {
  int lastUnlocked;  // levels 2..lastUnlocked are unlocked
  int payout;
};

class Payout : public ::testing::TestWithParam<PayoutCase> {};

// The level played is 3 in each case, so only the unlock keys can change the amount. With
// lastUnlocked 3, level 4 is the lowest locked one: the reward is 500 and the balance goes from
// 250 to 750.
TEST_P(Payout, PaysForTheLowestLevelStillLocked) {
  GameplayWorld w(kNoVideo);
  unlockUpTo(w, GetParam().lastUnlocked);
  w.prefs().setInt("coin", 250);
  play(w);
  w.outcome().wingame();
  EXPECT_EQ(w.outcome().rewardNum, GetParam().payout);
  EXPECT_EQ(w.prefs().getInt("coin"), 250 + GetParam().payout);
  EXPECT_EQ(w.component<Text>("Reward")->text, std::to_string(GetParam().payout));
}

INSTANTIATE_TEST_SUITE_P(Table, Payout,
                         ::testing::Values(PayoutCase{1, 300}, PayoutCase{2, 400}, PayoutCase{3, 500},
                                           PayoutCase{4, 600}, PayoutCase{5, 700}, PayoutCase{6, 800},
                                           PayoutCase{7, 900}, PayoutCase{8, 100}));

// With nothing unlocked the payout is 300, and 2147483500 + 300 would pass the int limit by 153.
// The sum has to be clamped before it is stored.
TEST(Payout, ARichBalanceStopsAtTheLargestIntInsteadOfWrapping) {
  GameplayWorld w(kNoVideo);
  w.prefs().setInt("coin", 2147483500);
  play(w);
  w.outcome().wingame();
  EXPECT_EQ(w.prefs().getInt("coin"), 2147483647);
}

// Level 3 is the gap, so the result equals that of PayoutCase{2, 400}. Going by the highest open
// level, 5, would give 700 instead. payoutFor needs only the preferences, so no level is started.
TEST(Payout, AGapCountsAsLockedEvenWithLaterLevelsOpen) {
  GameplayWorld w;
  for (int n : {2, 4, 5}) w.prefs().setInt("level" + std::to_string(n) + " unlock", 1);
  EXPECT_EQ(missioncomplete::payoutFor(w.prefs()), 400);
}

TEST(Win, ShowsTheCompletePanelAndFreezesASecondLater) {
  GameplayWorld w(kNoVideo);
  play(w);
  w.truck().wheelSteering = true;
  w.outcome().wingame();
  EXPECT_TRUE(w.active("Complete"));
  EXPECT_FALSE(w.truck().wheelSteering);
  EXPECT_TRUE(w.logged("胜利"));
  EXPECT_TRUE(w.logged("changeState3"));
  // No video to offer: the navigation is there at once.
  EXPECT_TRUE(w.active("Menu"));
  EXPECT_TRUE(w.active("Retry"));
  EXPECT_TRUE(w.active("Next"));

  // The two waits straddle the one-second mark: at 0.9 s the win is already flagged but time still
  // runs, and at 1.1 s it stands still.
  w.seconds(0.9);
  EXPECT_EQ(w.timeScale(), 1.0f);
  EXPECT_TRUE(w.outcome().gamewin);
  EXPECT_TRUE(w.logged("Falsegamewin false"));
  EXPECT_TRUE(w.logged("gamewin ads called..."));
  EXPECT_TRUE(w.logged("Truegamewin true"));
  w.seconds(0.2);
  EXPECT_EQ(w.timeScale(), 0.0f);
}

// Levels 2 to 4 are open, so the base payout is 600 and the balance goes from 100 to 700. The
// video adds two more shares, 1200, which makes 1900, while the label shows the whole reward of
// 1800.
TEST(Win, TripleRewardPaysThreeTimesInAll) {
  GameplayWorld w(kVideo);
  unlockUpTo(w, 4);
  w.prefs().setInt("coin", 100);
  play(w);
  w.outcome().wingame();
  EXPECT_EQ(w.prefs().getInt("coin"), 700);
  // The video is on offer: navigation waits for the choice.
  EXPECT_FALSE(w.active("Menu"));
  EXPECT_TRUE(w.active("Three"));

  w.outcome().clickThree();  // off the device the video pays out at once
  EXPECT_EQ(w.prefs().getInt("coin"), 100 + 1800);
  EXPECT_EQ(w.component<Text>("Reward")->text, "1800");
  EXPECT_TRUE(w.active("Menu"));
  EXPECT_TRUE(w.active("Retry"));
  EXPECT_TRUE(w.active("Next"));
  EXPECT_FALSE(w.active("Three"));
  EXPECT_FALSE(w.active("Close"));
}

TEST(Win, DecliningTheTripleRewardShowsTheNavigation) {
  GameplayWorld w(kVideo);
  play(w);
  w.outcome().wingame();
  // Read after the win, so the base payout is already included and declining must leave exactly
  // this amount.
  int coins = w.prefs().getInt("coin");
  w.outcome().closeThree();
  EXPECT_EQ(w.prefs().getInt("coin"), coins);
  EXPECT_TRUE(w.active("Menu"));
  EXPECT_FALSE(w.active("Three"));
}

TEST(Win, TripleRewardArrivingAfterTheSceneIsGoneIsStillPaid) {
  SimulatedHostSettings phone;
  // Without automatic success the video stays unanswered until the test raises the reward event
  // itself.
  phone.autoSuccess = false;
  GameplayWorld w(kVideo, makeSimulatedAndroidHost(phone));
  play(w);
  w.outcome().wingame();
  w.outcome().clickThree();
  int coins = w.prefs().getInt("coin");
  // Copied now because the component that holds it is destroyed before the comparison.
  const int reward = w.outcome().rewardNum;
  w.engine().destroy(w.object("Outcome"));
  w.frames(1);
  // The event lives on the Constant instance, which outlasts the Outcome object, so the payment
  // must not depend on the destroyed component. Only two shares are due here, since the first was
  // paid at the win.
  Constant::instance->rewardEvent.invoke();
  EXPECT_EQ(w.prefs().getInt("coin"), coins + 2 * reward);
}

TEST(Failure, ShowsTheFailurePanelAndFreezesASecondLater) {
  GameplayWorld w;
  play(w);
  w.truck().wheelSteering = true;
  w.outcome().gameover();
  EXPECT_TRUE(w.active("Failed"));
  EXPECT_FALSE(w.active("Kart"));
  EXPECT_FALSE(w.truck().wheelSteering);
  EXPECT_TRUE(w.logged("失败"));
  EXPECT_TRUE(w.logged("changeState3"));
  w.seconds(1.1);
  EXPECT_TRUE(w.outcome().gamefail);
  EXPECT_TRUE(w.logged("gameover ads called..."));
  EXPECT_EQ(w.timeScale(), 0.0f);
}

// Whichever outcome comes first holds. After a win, gameover() must not even hide the kart; after
// a failure, wingame() must leave the 100 coins and a zero reward, where a payout would have added
// 300.
TEST(Outcomes, WinAndFailureExcludeEachOther) {
  GameplayWorld won;
  play(won);
  won.outcome().wingame();
  won.outcome().gameover();
  EXPECT_FALSE(won.active("Failed"));
  EXPECT_TRUE(won.active("Kart"));

  GameplayWorld lost;
  lost.prefs().setInt("coin", 100);
  play(lost);
  lost.outcome().gameover();
  lost.outcome().wingame();
  EXPECT_FALSE(lost.active("Complete"));
  EXPECT_EQ(lost.prefs().getInt("coin"), 100);
  EXPECT_EQ(lost.outcome().rewardNum, 0);
}

// --- pause

void expectPaused(GameplayWorld& w) {
  // Used for the button, the back key and a loss of focus alike, so each way into the pause has to
  // leave the same state. Callers run at least one frame first.
  EXPECT_TRUE(w.active("Pause"));
  EXPECT_FALSE(w.active("Kart"));
  EXPECT_EQ(w.engine().audio().masterVolume(), 0.0f);
  EXPECT_FALSE(w.truck().wheelSteering);
  EXPECT_TRUE(w.outcome().pauseads);
  EXPECT_EQ(w.timeScale(), 0.0f);
  EXPECT_TRUE(w.logged("insert 暂停"));
  EXPECT_TRUE(w.logged("changeState10"));
}

TEST(Pause, ButtonPausesAndResumesWithTheChosenSteeringAndSound) {
  struct Case {
    int steeringOff, sound;
  };
  for (Case c : {Case{1, 1}, Case{0, 0}}) {
    GameplayWorld w;
    w.prefs().setInt("soundOnOff", c.sound);
    play(w);
    w.prefs().setInt("steeringoff", c.steeringOff);
    // Switched on in both cases, so the value after resuming can only follow "steeringoff": 1
    // brings wheel steering back and 0 leaves it off, whatever was in force before the pause.
    w.truck().wheelSteering = true;
    w.outcome().pause();
    w.frames(1);
    expectPaused(w);

    w.outcome().resumegame();
    EXPECT_EQ(w.timeScale(), 1.0f);
    EXPECT_FALSE(w.active("Pause"));
    EXPECT_FALSE(w.component<Animator>("Pause")->enabled());
    EXPECT_TRUE(w.active("Kart"));
    EXPECT_FALSE(w.outcome().pauseads);
    EXPECT_EQ(w.truck().wheelSteering, c.steeringOff == 1);
    EXPECT_EQ(w.engine().audio().masterVolume(), static_cast<float>(c.sound));
  }
}

TEST(Pause, BackKeyPausesAndResumes) {
  GameplayWorld w;
  w.prefs().setInt("soundOnOff", 1);
  play(w);
  w.engine().input().pressKey(Key::Escape);
  w.frames(2);
  expectPaused(w);
  // Frames still advance at time scale 0, which is how the second press gets noticed while the
  // game is paused.
  w.engine().input().pressKey(Key::Escape);
  w.frames(1);
  EXPECT_FALSE(w.active("Pause"));
  EXPECT_EQ(w.timeScale(), 1.0f);
}

TEST(Pause, SwitchingAwayPausesPlayButNeverResumes) {
  GameplayWorld w;
  w.prefs().setInt("soundOnOff", 1);
  play(w);
  w.engine().input().reportFocusLost();
  w.frames(2);
  expectPaused(w);
  // A second loss of focus must not act as a toggle the way the back key does.
  w.engine().input().reportFocusLost();
  w.frames(2);
  expectPaused(w);
}

TEST(Pause, BackKeyIsIgnoredOnTheEndPanels) {
  for (const char* panel : {"Complete", "Failed"}) {
    GameplayWorld w;
    play(w);
    // The panel is switched on directly, without winning or failing, so the active panel alone has
    // to block the key while time still runs.
    w.setActive(panel, true);
    w.engine().input().pressKey(Key::Escape);
    w.frames(2);
    EXPECT_FALSE(w.active("Pause")) << panel;
    EXPECT_EQ(w.timeScale(), 1.0f) << panel;
  }
}

TEST(Pause, OnlyFromPlayAndResumeOnlyFromThePause) {
  GameplayWorld w;
  w.startLevel(3);  // frozen on the steering choice
  w.outcome().pause();
  EXPECT_FALSE(w.active("Pause"));
  EXPECT_TRUE(w.active("Kart"));

  w.manager().steering();
  // Set by hand without a pause: resumegame() has to clear it even though there is nothing to
  // resume.
  w.outcome().pauseads = true;
  w.outcome().resumegame();  // the game runs: nothing to resume
  EXPECT_FALSE(w.outcome().pauseads);
  EXPECT_EQ(w.timeScale(), 1.0f);
}

// --- navigation

TEST(Navigation, NextLevelNeedsACompletedLevel) {
  GameplayWorld w;
  w.engine().scenes().add({"levelselection", "scenes/levelselection.json"});
  w.engine().scenes().add({"Mainmenu", "scenes/Mainmenu.json"});
  play(w);
  w.outcome().nextlevel();
  EXPECT_FALSE(w.engine().scenes().pending().has_value());

  // Level 3 is in play, yet a completed level 6 is enough, so the completed level need not be the
  // current one.
  w.prefs().setInt("level6 is completed", 1);
  w.outcome().nextlevel();
  EXPECT_EQ(w.engine().scenes().pending(), w.engine().scenes().indexOf("levelselection"));
  // No frame has run since nextlevel(), so this request replaces the one still pending.
  w.outcome().Mainmenu();
  EXPECT_EQ(w.engine().scenes().pending(), w.engine().scenes().indexOf("Mainmenu"));
}

}  // namespace
}  // namespace bd

namespace bd {
namespace {

// The bridge kept across loads, and a gameplay scene registered by index
// behind another scene, so a restart has to reload by the current index.
class RestartWorld : public test::TestWorld {
 public:
  explicit RestartWorld(std::unique_ptr<Host> host) : TestWorld(std::move(host)) {
    load(R"({"objects":[{"name":"NativeBridge","components":{"Constant":{"isTest":false}}}]})");
    // Has to precede the scene load below, which would otherwise remove the bridge and the
    // Constant that the restart's reward goes through.
    engine().keepAcrossLoads(object("NativeBridge"));
    engine().scenes().add({"Mainmenu", "scenes/none.json"});
    gameplay = engine().scenes().add({"gameplay", BINDAY_TEST_DIR "/level/fixtures/outcome_scene.json"});
    engine().scenes().load(gameplay);
    // A requested load is carried out in a frame, so the tests start with one load completed.
    frames(1);
  }
  // Looked up on each call because a reload replaces the component; a reference kept from before a
  // restart would dangle.
  missioncomplete& outcome() { return *engine().findFirst<missioncomplete>(); }
  int gameplay = -1;
};

TEST(Restart, ReloadsTheCurrentSceneOnceTheVideoPaysOut) {
  RestartWorld w(makeDesktopHost());
  ASSERT_EQ(w.engine().scenes().loadsCompleted(), 1);
  w.outcome().restart();  // off the device the video pays out at once
  w.frames(1);
  EXPECT_EQ(w.engine().scenes().loadsCompleted(), 2);
  EXPECT_EQ(w.engine().scenes().activeIndex(), w.gameplay);
}

TEST(Restart, AVideoClosedEarlyKeepsTheLevel) {
  SimulatedHostSettings phone;
  phone.autoSuccess = false;
  RestartWorld w(makeSimulatedAndroidHost(phone));
  w.outcome().restart();
  // Several frames without a reward must not reload anything; the count moves from 1 to 2 only
  // after the event.
  w.frames(3);
  EXPECT_EQ(w.engine().scenes().loadsCompleted(), 1);

  Constant::instance->rewardEvent.invoke();  // the host reports the reward
  w.frames(1);
  EXPECT_EQ(w.engine().scenes().loadsCompleted(), 2);
  EXPECT_EQ(w.engine().scenes().activeName(), "gameplay");
}

}  // namespace
}  // namespace bd
