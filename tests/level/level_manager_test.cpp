/*
 * Plays levels 1 to 8 in a simulated scene and checks the start, the progress text, the countdown,
 * the time-out with its video offer, the level-1 tutorial and the free-mode extras. Prefs that the
 * start reads are written before startLevel, which leaves time frozen on the steering choice. A
 * test that needs the countdown to run makes that choice first, and one that drives in level 1
 * also ends the tutorial. Results are read back from active objects, prefs, log lines and the
 * manager's fields.
 */
#include "level/level_manager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "level/free_mode_points.h"
#include "level/gameplay_world.h"
#include "platform/audio.h"
#include "platform/random.h"

namespace bd {
namespace {

using test::GameplayWorld;

// Answers the bridge gives about a video. Only this one leads to an offer at time-out: bReward
// must be true and isTest false, so kTestMode gets none although its bReward is true.
constexpr const char* kVideo = R"({"isTest":false,"bReward":true})";
constexpr const char* kNoVideo = R"({"isTest":false,"bReward":false})";
constexpr const char* kTestMode = R"({"isTest":true,"bReward":true})";

// Starts a level and drives past the steering choice with the buttons option.
void startDriving(GameplayWorld& w, int level) {
  // startLevel leaves the time scale at 0 and steering() sets it to 1. In level 1 steering() opens
  // the tutorial and time stays frozen, so callers pass other levels.
  w.startLevel(level);
  w.manager().steering();
}

struct LevelCase {
  int level;
  // Seconds on the countdown before the first frame takes its share.
  float timeLimit;
};

class LevelSetUp : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelSetUp, ActivatesItsRootAndFirstPointsAndWaitsOnTheSteeringChoice) {
  const LevelCase& c = GetParam();
  GameplayWorld w;
  // Stale ones go in first, so the zeros checked after the start show that it cleared them.
  for (const char* key : {"lastpoint", "timestoped", "load"}) w.prefs().setInt(key, 1);
  w.startLevel(c.level);

  // The roots are active in the scene as built, so the start has to switch off the seven that
  // don't belong to the level.
  for (int root = 1; root <= 8; ++root) {
    EXPECT_EQ(w.active("L" + std::to_string(root)), root == c.level) << "root " << root;
  }
  // Two frames have passed, the second one still at full speed.
  EXPECT_NEAR(w.manager().timeLeft, c.timeLimit - 2.0f / 60.0f, 1e-3);
  EXPECT_EQ(w.manager().levelcount, c.level);
  EXPECT_EQ(w.prefs().getInt("level" + std::to_string(c.level) + " is active"), 1);
  for (const char* key : {"lastpoint", "timestoped", "load"}) EXPECT_EQ(w.prefs().getInt(key), 0) << key;

  // The first point of each of the eight levels, active whichever level is played: 0 for level 1,
  // 1 for level 2, 3 for level 3 and so on. The loop stops at P22 because the start leaves P23 as
  // it finds it.
  const std::set<int> firstPoints{0, 1, 3, 6, 10, 15, 18, 21};
  for (int i = 0; i < 23; ++i) EXPECT_EQ(w.active("P" + std::to_string(i)), firstPoints.count(i) == 1) << "P" << i;

  EXPECT_TRUE(w.active("Select"));
  EXPECT_EQ(w.timeScale(), 0.0f);
  EXPECT_EQ(LevelManager::Instance(), &w.manager());
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSetUp,
                         ::testing::Values(LevelCase{1, 130}, LevelCase{2, 160}, LevelCase{3, 195},
                                           LevelCase{4, 210}, LevelCase{5, 270}, LevelCase{6, 160},
                                           LevelCase{7, 165}, LevelCase{8, 155}));

TEST(LevelManagerStart, OnlyLevelFourClearsAnotherLevelsMarkers) {
  // Level 4's start brings both level 3 markers to 0, while the other levels leave them at 1.
  // Level 3 itself is skipped because its start writes one of them.
  for (int level = 1; level <= 8; ++level) {
    GameplayWorld w;
    w.prefs().setInt("level3 is active", 1);
    w.prefs().setInt("level3 point3 is active", 1);
    w.startLevel(level);
    int expected = (level == 4) ? 0 : 1;
    if (level == 3) continue;  // its own first marker
    EXPECT_EQ(w.prefs().getInt("level3 is active"), expected) << "level " << level;
    EXPECT_EQ(w.prefs().getInt("level3 point3 is active"), expected) << "level " << level;
  }
}

TEST(LevelManagerStart, UnknownLevelSetsNothingUpAndNeverTimesOut) {
  // The two values just outside the range 1 to 8.
  for (int level : {0, 9}) {
    GameplayWorld w;
    w.startLevel(level);
    for (int root = 1; root <= 8; ++root) EXPECT_TRUE(w.active("L" + std::to_string(root)));
    EXPECT_EQ(w.manager().levelcount, 0);
    EXPECT_NEAR(w.manager().timeLeft, 99.0f - 2.0f / 60.0f, 1e-3);  // the scene's own value

    w.manager().steering();
    // 0.5 less 2.1 seconds is about -1.6, shown as -2. The countdown runs on below zero, but
    // without a known level no time-out follows.
    w.manager().timeLeft = 0.5f;
    w.seconds(2.1);
    EXPECT_EQ(w.countdown(), "-2");
    EXPECT_EQ(w.prefs().getInt("timestoped"), 0);
    EXPECT_FALSE(w.active("TimeUp"));
  }
}

TEST(LevelManagerStart, LeavesPointsAfterLevelEightsSecondAlone) {
  GameplayWorld w;
  w.build(8);
  // Switched on between the build and the first frames, so the start meets an active P23. With P0
  // to P22 it would have come out inactive unless it was a level's first point.
  w.setActive("P23", true);
  w.frames(2);
  EXPECT_TRUE(w.active("P23"));
}

TEST(LevelManagerStart, SoundSettingSetsTheMasterVolume) {
  for (int sound : {0, 1}) {
    GameplayWorld w;
    w.prefs().setInt("soundOnOff", sound);
    // Half volume matches neither expected result, so a start that left the volume alone would
    // fail for both settings.
    w.engine().audio().setMasterVolume(0.5f);
    w.startLevel(3);
    EXPECT_EQ(w.engine().audio().masterVolume(), static_cast<float>(sound));
  }
}

TEST(LevelManagerStart, FreeModePointsRunOnlyWhenTheLevelCameFromFreeMode) {
  for (int fromSelection : {0, 1}) {
    GameplayWorld w;
    // At 1 the component is switched off; at 0 it stays enabled.
    w.prefs().setInt("freemodescriptoff", fromSelection);
    w.startLevel(2);
    EXPECT_EQ(w.component<freemodepoints>("Manager")->enabled(), fromSelection != 1);
  }
}

TEST(LevelManagerStart, PaintsTheTruckWithTheSelectedTrucksMaterial) {
  struct Case {
    int selectcar;
    glm::vec4 colour;
  };
  for (Case c : {Case{0, {1, 0, 0, 1}}, Case{1, {0, 0, 1, 1}}, Case{2, {1, 1, 1, 1}}, Case{-1, {1, 1, 1, 1}}}) {
    GameplayWorld w;
    w.prefs().setInt("selectcar", c.selectcar);
    w.startLevel(1);
    // An index the store never wrote keeps the body's own paint.
    EXPECT_EQ(w.component<MeshRenderer>("TruckBody")->material(0)->color(), c.colour) << c.selectcar;
  }
}

TEST(LevelManagerStart, TheShowroomsPaintGoesOverTheSelectedTruck) {
  struct Case {
    const char* flag;  // the colour flag at 1, or none
    glm::vec4 colour;  // slots 0 and 1 after the start
  };
  const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, yellow{1, 1, 0, 1}, blue{0, 0, 1, 1};
  for (Case c : {Case{"redtruck", red}, Case{"greentruck", green}, Case{"yellowtruck", yellow},
                 Case{"bluetruck", blue}}) {
    GameplayWorld w;
    // Truck 0 makes slot 0 red by itself, so the green, yellow and blue rows are the ones that
    // show the flag winning in that slot.
    w.prefs().setInt("selectcar", 0);
    w.prefs().setInt(c.flag, 1);
    w.startLevel(1);
    auto* body = w.component<MeshRenderer>("TruckBody");
    EXPECT_EQ(body->material(0)->color(), c.colour) << c.flag;
    EXPECT_EQ(body->material(1)->color(), c.colour) << c.flag;
  }
  // No colour chosen, or only a value other than 1: the selected truck's own paint stays.
  for (int value : {0, 2}) {
    GameplayWorld w;
    w.prefs().setInt("selectcar", 1);
    w.prefs().setInt("greentruck", value);
    w.startLevel(1);
    EXPECT_EQ(w.component<MeshRenderer>("TruckBody")->material(0)->color(), blue) << value;
  }
  // The paint reads the flags only: no key is written.
  GameplayWorld w;
  w.startLevel(1);
  for (const char* flag : {"redtruck", "greentruck", "yellowtruck", "bluetruck"}) EXPECT_FALSE(w.prefs().hasKey(flag));
}

TEST(LevelManagerStart, ManagerIsForgottenWhenTheEngineShutsDown) {
  {
    // The inner block ends this world, and its engine with it, before the last check. Instance()
    // must then give null, not a pointer to a manager that is gone.
    GameplayWorld w;
    w.startLevel(2);
    ASSERT_NE(LevelManager::Instance(), nullptr);
  }
  EXPECT_EQ(LevelManager::Instance(), nullptr);
}

// --- progress text

struct ProgressCase {
  // The expected text reads "stops left/stops in the level", where the drop-off counts as a stop.
  // Level 5 has five points, so its total is 6, and at P12 the stops left are P12, P13, P14 and
  // the drop-off: "4/6".
  int level;
  std::vector<std::string> active;  // point objects (P..) and "Drop"
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProgressCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ProgressCase& c, std::ostream* os) {
  *os << "level " << c.level << " with";
  for (const std::string& name : c.active) *os << " " << name;
  *os << " -> " << c.expected;
}

// When several stops are active, the order of the checks decides. In levels 2 to 4 the earliest
// active point wins: P8 with P9 gives "3/5". In level 5 the drop-off outranks P13 ("1/6") but not
// P14 ("2/6"), and in level 6 it doesn't outrank P17.
class ProgressText : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressText, CountsThePointsStillToVisit) {
  const ProgressCase& c = GetParam();
  GameplayWorld w;
  w.startLevel(c.level);
  // The start leaves the first point of every level on, so all 24 go off before the row's own are
  // switched on.
  for (int i = 0; i < 24; ++i) w.setActive("P" + std::to_string(i), false);
  for (const std::string& name : c.active) w.setActive(name, true);
  // A marker text: rows that expect "before" say that the manager leaves the text alone when
  // nothing is active. Level 1 differs, since it shows "1/2" even then.
  w.component<Text>("Progress")->text = "before";
  w.frames(1);
  EXPECT_EQ(w.progress(), c.expected);
}

// Points: level 1 P0; level 2 P1 P2; level 3 P3..P5; level 4 P6..P9;
// level 5 P10..P14; level 6 P15..P17; level 7 P18..P20; level 8 P21..P23.
INSTANTIATE_TEST_SUITE_P(
    AllLevels, ProgressText,
    ::testing::Values(
        ProgressCase{1, {"P0"}, "2/2"}, ProgressCase{1, {"Drop"}, "1/2"}, ProgressCase{1, {}, "1/2"},
        ProgressCase{2, {"P1"}, "3/3"}, ProgressCase{2, {"P1", "P2"}, "3/3"}, ProgressCase{2, {"P2"}, "2/3"},
        ProgressCase{2, {"Drop"}, "1/3"}, ProgressCase{2, {}, "before"},
        ProgressCase{3, {"P3"}, "4/4"}, ProgressCase{3, {"P4", "Drop"}, "3/4"}, ProgressCase{3, {"P5"}, "2/4"},
        ProgressCase{3, {"Drop"}, "1/4"}, ProgressCase{3, {}, "before"},
        ProgressCase{4, {"P6"}, "5/5"}, ProgressCase{4, {"P7"}, "4/5"}, ProgressCase{4, {"P8", "P9"}, "3/5"},
        ProgressCase{4, {"P9"}, "2/5"}, ProgressCase{4, {"Drop"}, "1/5"},
        // Levels 5 to 8: the latest active point decides.
        ProgressCase{5, {"P10"}, "6/6"}, ProgressCase{5, {"P10", "P11"}, "5/6"}, ProgressCase{5, {"P12"}, "4/6"},
        ProgressCase{5, {"P13"}, "3/6"}, ProgressCase{5, {"P14"}, "2/6"}, ProgressCase{5, {"P13", "Drop"}, "1/6"},
        ProgressCase{5, {"P14", "Drop"}, "2/6"}, ProgressCase{5, {}, "before"},
        ProgressCase{6, {"P15"}, "4/4"}, ProgressCase{6, {"P15", "P16"}, "3/4"}, ProgressCase{6, {"P17"}, "2/4"},
        ProgressCase{6, {"Drop"}, "1/4"}, ProgressCase{6, {"P17", "Drop"}, "2/4"},
        ProgressCase{7, {"P18"}, "4/4"}, ProgressCase{7, {"P19"}, "3/4"}, ProgressCase{7, {"P20"}, "2/4"},
        ProgressCase{7, {"Drop"}, "1/4"},
        ProgressCase{8, {"P21"}, "4/4"}, ProgressCase{8, {"P22"}, "3/4"}, ProgressCase{8, {"P23"}, "2/4"},
        ProgressCase{8, {"Drop"}, "1/4"}, ProgressCase{8, {}, "before"}));

TEST(ProgressTextLog, LevelFiveLogsItsFirstPointAndTheDropOff) {
  GameplayWorld w;
  w.startLevel(5);
  EXPECT_TRUE(w.logged("level5p1111"));
  EXPECT_FALSE(w.logged("ayaaaaaaaaaaaaaaa"));
  // P10 goes off before the drop-off comes on, so the drop-off is the only stop of level 5 left
  // active.
  w.setActive("P10", false);
  w.setActive("Drop", true);
  w.frames(1);
  EXPECT_TRUE(w.logged("ayaaaaaaaaaaaaaaa"));
}

// --- countdown

TEST(Countdown, ShowsWholeSecondsRoundingHalvesToEven) {
  // A half goes to the even neighbour, so 2.5 shows 2 while 3.5 shows 4, and -2.5 shows -2. A
  // value that rounds to zero from below, such as -0.4, shows "0" without a minus sign.
  struct Case {
    float left;
    const char* shown;
  };
  GameplayWorld w;
  w.startLevel(3);  // frozen: the value shown is the value set
  for (Case c : {Case{2.5f, "2"}, Case{3.5f, "4"}, Case{129.6f, "130"}, Case{0.5f, "0"}, Case{-0.4f, "0"},
                 Case{-2.5f, "-2"}, Case{-2.6f, "-3"}, Case{42.3f, "42"}}) {
    w.manager().timeLeft = c.left;
    w.frames(1);
    EXPECT_EQ(w.countdown(), c.shown) << c.left;
  }
}

TEST(Countdown, RunsOnPlayTimeOnly) {
  GameplayWorld w;
  w.startLevel(3);
  float frozen = w.manager().timeLeft;
  // One second of frames at time scale 0 must take nothing off; the same second after steering()
  // takes off one.
  w.seconds(1.0);
  EXPECT_FLOAT_EQ(w.manager().timeLeft, frozen);
  w.manager().steering();
  w.seconds(1.0);
  EXPECT_NEAR(w.manager().timeLeft, frozen - 1.0f, 1e-3);
}

// --- time-out and extra time

struct TimeOutCase {
  // The answer the bridge gives when asked about a video.
  const char* bridge;
  // True when the video panel opens after the time-up image; false when the failure panel opens in
  // its place.
  bool offer;
};

class TimeOut : public ::testing::TestWithParam<TimeOutCase> {};

TEST_P(TimeOut, ShowsTheTimeUpImageThenOffersAVideoOrFails) {
  GameplayWorld w(GetParam().bridge);
  startDriving(w, 3);
  // Less than one frame of 1/60 second, so the next frame takes the countdown below zero.
  w.manager().timeLeft = 0.01f;
  w.frames(2);
  EXPECT_EQ(w.prefs().getInt("timestoped"), 1);
  EXPECT_TRUE(w.active("TimeUp"));
  EXPECT_FALSE(w.active("Timer"));
  EXPECT_FALSE(w.active("WatchVideo"));

  // steering() leaves this off, so it is set by hand here; otherwise the check for false below
  // would pass without the time-out doing anything.
  w.truck().wheelSteering = true;
  // The image stays up for a while and the outcome follows by the end of these three seconds,
  // which is why WatchVideo is still closed just after the time-out.
  w.seconds(3.0);
  EXPECT_FALSE(w.active("TimeUp"));
  EXPECT_FALSE(w.active("Controls"));
  EXPECT_FALSE(w.truck().wheelSteering);
  EXPECT_EQ(w.active("WatchVideo"), GetParam().offer);
  EXPECT_EQ(w.logged("changeState8"), GetParam().offer);
  EXPECT_EQ(w.active("Failed"), !GetParam().offer);
}

INSTANTIATE_TEST_SUITE_P(Bridge, TimeOut,
                         ::testing::Values(TimeOutCase{kVideo, true}, TimeOutCase{kNoVideo, false},
                                           TimeOutCase{kTestMode, false}));

TEST(TimeOutWhileAPanelShows, OnlyMarksTheCountdownAsHandled) {
  for (const char* panel : {"Complete", "Failed"}) {
    GameplayWorld w(kVideo);
    startDriving(w, 2);
    w.setActive(panel, true);
    w.manager().timeLeft = 0.01f;
    // Longer than the three seconds an offer takes to appear, so its absence isn't a matter of
    // looking too early.
    w.seconds(4.0);
    EXPECT_EQ(w.prefs().getInt("timestoped"), 1) << panel;
    EXPECT_FALSE(w.active("TimeUp")) << panel;
    EXPECT_TRUE(w.active("Timer")) << panel;
    EXPECT_FALSE(w.active("WatchVideo")) << panel;
  }
}

TEST(TimeOutThenWin, OfferIsDroppedWhenTheLevelIsWonMeanwhile) {
  GameplayWorld w(kVideo);
  startDriving(w, 2);
  w.manager().timeLeft = 0.01f;
  w.frames(2);
  // The win falls between the time-up image and the delayed offer. The delayed step then opens
  // neither panel and leaves the controls on.
  w.outcome().wingame();
  w.seconds(3.0);
  EXPECT_FALSE(w.active("WatchVideo"));
  EXPECT_FALSE(w.active("Failed"));
  EXPECT_TRUE(w.active("Controls"));
}

TEST(ExtraTime, ReplacesWhatIsLeftWithThirtySecondsAndGivesControlBack) {
  // A positive and a negative remainder both end at exactly 30, so the grant overwrites what is
  // left. Adding would give 42.3 and 25.
  for (float left : {12.3f, -5.0f}) {
    GameplayWorld w(kVideo);
    w.prefs().setInt("steeringoff", 1);
    startDriving(w, 4);
    w.prefs().setInt("steeringoff", 1);  // as after `accelero`
    w.manager().timeLeft = 0.01f;
    // The time-out comes within the first frames and the offer three seconds later; the extra
    // tenth is about six frames of margin.
    w.seconds(3.1);
    ASSERT_TRUE(w.active("WatchVideo"));
    // Both objects are put in the state opposite to the one expected, so extratime has to close
    // Failed and bring Kart back itself.
    w.setActive("Failed", true);
    w.setActive("Kart", false);

    w.manager().timeLeft = left;
    w.manager().extratime();  // off the device the video pays out at once
    EXPECT_EQ(w.manager().timeLeft, 30.0f) << left;
    EXPECT_FALSE(w.active("WatchVideo"));
    EXPECT_FALSE(w.active("Failed"));
    EXPECT_TRUE(w.active("Kart"));
    EXPECT_TRUE(w.active("Timer"));
    EXPECT_TRUE(w.active("Controls"));
    EXPECT_TRUE(w.manager().check);
    // Back at 0, the mark of a handled time-out is gone and the new thirty seconds can run out in
    // their turn.
    EXPECT_EQ(w.prefs().getInt("timestoped"), 0);
    EXPECT_TRUE(w.truck().wheelSteering);
    EXPECT_TRUE(w.logged("steeringcontrols offffff"));
  }
}

TEST(ExtraTime, ALaterTimeOutMakesANewOffer) {
  GameplayWorld w(kVideo);
  startDriving(w, 5);
  // Three rounds show that the offer doesn't wear out. check is false while an offer stands, and
  // each reward leaves things ready for the next time-out.
  for (int offer = 0; offer < 3; ++offer) {
    w.manager().timeLeft = 0.01f;
    w.seconds(3.1);
    ASSERT_TRUE(w.active("WatchVideo")) << "offer " << offer;
    EXPECT_FALSE(w.manager().check);
    w.manager().extratime();
    EXPECT_FALSE(w.active("WatchVideo"));
  }
}

TEST(ExtraTime, DecliningFailsTheLevelUnlessTimeWasGranted) {
  GameplayWorld w(kVideo);
  startDriving(w, 6);
  w.manager().timeLeft = 0.01f;
  w.seconds(3.1);
  w.manager().gamefailed();
  EXPECT_FALSE(w.active("WatchVideo"));
  EXPECT_TRUE(w.active("Failed"));

  // Both worlds are alive from here on, so calls go through granted's own manager. The reward is
  // paid directly, without a time-out or an offer before it, and gamefailed then leaves the
  // failure panel closed.
  GameplayWorld granted(kVideo);
  startDriving(granted, 6);
  granted.manager().getReward();
  granted.manager().gamefailed();
  EXPECT_FALSE(granted.active("Failed"));
}

TEST(ExtraTime, AVideoThatPaysOutAfterTheSceneIsGoneChangesNothing) {
  SimulatedHostSettings phone;
  // Keeps the video from paying out inside extratime, so the reward is still pending when the
  // manager is destroyed. A listener left on rewardEvent would then run on a component that no
  // longer exists.
  phone.autoSuccess = false;
  GameplayWorld w(kVideo, makeSimulatedAndroidHost(phone));
  startDriving(w, 3);
  w.manager().extratime();
  w.engine().destroy(w.object("Manager"));
  w.frames(1);
  Constant::instance->rewardEvent.invoke();  // the host reports the reward late
  EXPECT_EQ(w.prefs().getInt("timestoped"), 0);
  EXPECT_FALSE(w.active("WatchVideo"));
}

// --- steering choice and the level-1 tutorial

TEST(SteeringChoice, OutsideLevelOneGoesStraightToDriving) {
  // Despite its name, accelero turns on wheelSteering and stores steeringoff as 1; tiltSteering
  // stays false for both choices.
  struct Case {
    bool tilt;
    int steeringOff;
    bool wheel;
  };
  for (Case c : {Case{false, 0, false}, Case{true, 1, true}}) {
    GameplayWorld w;
    w.startLevel(3);
    c.tilt ? w.manager().accelero() : w.manager().steering();
    EXPECT_EQ(w.timeScale(), 1.0f);
    EXPECT_FALSE(w.active("Select"));
    EXPECT_TRUE(w.active("Controls"));
    EXPECT_FALSE(w.truck().tiltSteering);
    EXPECT_EQ(w.truck().wheelSteering, c.wheel);
    EXPECT_EQ(w.prefs().getInt("steeringoff"), c.steeringOff);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(w.active("Teach" + std::to_string(i)));
  }
}

TEST(Tutorial, WalksLevelOneThroughThreePagesThenRestoresTheChosenSteering) {
  // The choice decides the first page, Teach0 for steering and Teach1 for accelero. Both paths
  // meet at Teach2, and overTeach ends them.
  struct Case {
    bool accelero;
    const char* firstPage;
    bool wheelAfter;
    const char* log;
  };
  for (Case c : {Case{false, "Teach0", false, "steeringcontrols onnnnnnnn"},
                 Case{true, "Teach1", true, "steeringcontrols offffff"}}) {
    GameplayWorld w;
    w.startLevel(1);
    c.accelero ? w.manager().accelero() : w.manager().steering();
    EXPECT_TRUE(w.active(c.firstPage));
    // Held off while pages show, even after accelero; only overTeach hands it back.
    EXPECT_FALSE(w.truck().wheelSteering);
    EXPECT_FALSE(w.active("Controls"));
    EXPECT_EQ(w.timeScale(), 0.0f);
    EXPECT_TRUE(w.logged("changeState6"));

    w.manager().showTeach2();
    EXPECT_FALSE(w.active(c.firstPage));
    EXPECT_TRUE(w.active("Teach2"));
    EXPECT_EQ(w.timeScale(), 0.0f);
    w.manager().showTeach3();
    EXPECT_FALSE(w.active("Teach2"));
    EXPECT_TRUE(w.active("Teach3"));
    EXPECT_FALSE(w.truck().wheelSteering);

    w.manager().overTeach();
    EXPECT_FALSE(w.active("Teach3"));
    EXPECT_TRUE(w.active("Controls"));
    EXPECT_EQ(w.timeScale(), 1.0f);
    EXPECT_EQ(w.truck().wheelSteering, c.wheelAfter);
    EXPECT_TRUE(w.logged(c.log));
    EXPECT_TRUE(w.logged("changeState7"));
  }
}

TEST(Introduction, OpensOnceInLevelOneAndClosesBackToDriving) {
  GameplayWorld w;
  w.startLevel(1);
  w.manager().accelero();
  // Called without showing the pages between, which is enough to reach driving with the wheel
  // steering on.
  w.manager().overTeach();
  // Switched on by hand so that the introduction has something to hide.
  w.setActive("TimeUp", true);

  w.manager().showJieShao();
  EXPECT_TRUE(w.active("Teach4"));
  EXPECT_FALSE(w.active("Controls"));
  EXPECT_FALSE(w.active("TimeUp"));
  EXPECT_FALSE(w.truck().wheelSteering);
  EXPECT_EQ(w.timeScale(), 0.0f);

  w.manager().overJieShao();
  EXPECT_FALSE(w.active("Teach4"));
  EXPECT_TRUE(w.active("Controls"));
  EXPECT_TRUE(w.truck().wheelSteering);
  EXPECT_EQ(w.timeScale(), 1.0f);

  w.manager().showJieShao();  // the truck enters the point again
  EXPECT_FALSE(w.active("Teach4"));
  EXPECT_EQ(w.timeScale(), 1.0f);
}

TEST(Introduction, OutsideLevelOneOnlyUsesUpTheOnce) {
  GameplayWorld w;
  w.startLevel(2);
  w.manager().showJieShao();
  EXPECT_TRUE(w.manager().bJieshao);
  // The level starts frozen at 0, so a scale of 1 shows that this first call sets time running
  // although no page opens.
  EXPECT_EQ(w.timeScale(), 1.0f);
  EXPECT_FALSE(w.active("Teach4"));

  // Frozen again, so that a second call which still did something would show. bJieshao is already
  // true and the scale stays at 0.
  w.engine().time().setTimeScale(0.0f);
  w.manager().showJieShao();
  EXPECT_EQ(w.timeScale(), 0.0f);
}

TEST(Introduction, FreeTimeVideoAddsThirtySecondsAndCloses) {
  GameplayWorld w(kVideo);
  w.startLevel(1);
  w.manager().steering();
  w.manager().overTeach();
  w.manager().showJieShao();
  w.manager().timeLeft = 12.3f;
  // Adds to what is left, 12.3 + 30 = 42.3, where extratime would replace it with 30. No frame
  // runs in between, so nothing is taken off.
  w.manager().clickFreeTime();
  EXPECT_NEAR(w.manager().timeLeft, 42.3f, 1e-4);
  EXPECT_FALSE(w.active("Teach4"));
  EXPECT_TRUE(w.active("Controls"));
  EXPECT_EQ(w.timeScale(), 1.0f);
}

// --- free-mode points

TEST(FreeModePoints, NothingAppearsUnlessFreeModeStartedTheLevel) {
  GameplayWorld w;
  w.startLevel(3);
  auto& points = *w.component<freemodepoints>("Manager");
  // Without the freemodepoints pref the call ends before the draw, so flag keeps its 0.
  points.freemoed();
  EXPECT_EQ(points.flag, 0);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(w.active("Extra" + std::to_string(i)));
}

TEST(FreeModePoints, ShowsTheFirstFlagExtras) {
  // A seed whose first draw is 7, the most the draw gives.
  uint64_t seed = 1;
  while (Random(seed).range(1, 8) != 7) ++seed;

  GameplayWorld w;
  w.prefs().setInt("freemodepoints", 1);
  w.startLevel(3);
  // Seeded after the start, so that the draw in freemoed is the first from this seed and gives 7.
  w.random().seed(seed);
  auto& points = *w.component<freemodepoints>("Manager");
  points.freemoed();
  EXPECT_EQ(points.flag, 7);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(w.active("Extra" + std::to_string(i)));
  EXPECT_TRUE(w.logged("number7"));
  // The number is the last index shown, 7 - 1.
  EXPECT_TRUE(w.logged("loop is runnningggggggggggggggg6"));

  // A shorter list shows what it has.
  w.random().seed(seed);
  // The draw is still 7 but only three entries remain, so the loop has to stop at the end of the
  // list; flag keeps the drawn number.
  points.lockimges.resize(3);
  points.freemoed();
  EXPECT_EQ(points.flag, 7);
}

TEST(FreeModePoints, DrawsBetweenOneAndSeven) {
  GameplayWorld w;
  w.prefs().setInt("freemodepoints", 1);
  w.startLevel(3);
  auto& points = *w.component<freemodepoints>("Manager");
  std::set<int> seen;
  // With even draws, the chance that 200 of them miss a given number is (6/7)^200, far below one
  // in a billion. Comparing whole sets also catches a 0 or an 8.
  for (int i = 0; i < 200; ++i) {
    points.freemoed();
    seen.insert(points.flag);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace bd
