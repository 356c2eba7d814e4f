/*
 * Checks how SoundCues turns the state of a running engine into sound frames: cues to start, the
 * music's name, the truck engine's state and the volume. Cues come from what changed since the
 * previous poll, so a test polls once for a baseline, changes the world, steps a frame and polls
 * again. The fixture does this over a small scene, while the outcome test builds its own world for
 * each ending. The speakers attached to the engine do nothing, as the tests read the frames that
 * poll returns.
 */
#include "sound/sound_cues.h"

#include <gtest/gtest.h>

#include "level/mission_complete.h"
#include "platform/animation.h"
#include "platform/scenes.h"
#include "platform/vehicle.h"
#include "support/test_world.h"

namespace bd {
namespace {

using Cues = std::vector<std::string>;

class SoundCuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.load(R"({"objects":[
      {"name":"Arm","components":{"Animation":{"clips":["Take 001","wave"],"lengths":[10,2]}}},
      {"name":"DropOff","components":{"Animator":{"clip":"unload","enabled":false}}},
      {"name":"Panel","components":{"Animator":{"clip":"pause in","enabled":false}}},
      {"name":"Later","active":false,"components":{"Animation":{"clips":["Take 001"],"lengths":[10]}}}
    ]})");
    w.frames(1);
    w.engine().setAudioOutput(&speaker);
    cues.poll(w.engine());  // the scene as loaded is the baseline
  }
  // Members are destroyed in reverse order, so speaker goes before w; detaching it first keeps the
  // engine from holding a pointer to a dead object.
  void TearDown() override { w.engine().setAudioOutput(nullptr); }
  // Each call uses up the cues it returns, so calling it twice in a row shows that a sound starts
  // only once.
  Cues next() {
    w.frames(1);
    return cues.poll(w.engine()).cues;
  }
  struct Speaker : AudioOutput {
    void apply(const SoundFrame&) override {}
  };
  test::TestWorld w;
  Speaker speaker;
  SoundCues cues;
};

TEST_F(SoundCuesTest, TheLoadedSceneStartsNothing) { EXPECT_EQ(next(), Cues{}); }

TEST_F(SoundCuesTest, ThePickupFilmStartsTheArmOncePerPlay) {
  w.component<Animation>("Arm")->play("Take 001");
  EXPECT_EQ(next(), Cues{"arm"});
  EXPECT_EQ(next(), Cues{}) << "still playing";
  w.component<Animation>("Arm")->play("wave");
  EXPECT_EQ(next(), Cues{}) << "another clip";
}

// Later was inactive at the baseline poll. Switching it on and playing the film between two polls
// must still count as a start.
TEST_F(SoundCuesTest, AnArmSwitchedOnToPlayItsFilmIsHeard) {
  Object* later = w.object("Later");
  later->setActive(true);
  later->get<Animation>()->play("Take 001");
  EXPECT_EQ(next(), Cues{"arm"});
}

// Both animators go from off to on; only the one whose clip is "unload" gives a cue, and staying
// on gives no second one.
TEST_F(SoundCuesTest, TheDropOffsUnloadingSoundsWhenItsAnimatorComesOn) {
  w.component<Animator>("Panel")->setEnabled(true);
  EXPECT_EQ(next(), Cues{}) << "a panel's animator is silent";
  w.component<Animator>("DropOff")->setEnabled(true);
  EXPECT_EQ(next(), Cues{"unload"});
  EXPECT_EQ(next(), Cues{});
}

// The first write has no earlier balance to compare with, so 100 is silent. The rise from 100 to
// 700 chimes, and the fall to 200 does not.
TEST_F(SoundCuesTest, CoinsPaidChimeButTheFirstBalanceAndSpendingDoNot) {
  w.prefs().setInt("coin", 100);
  EXPECT_EQ(next(), Cues{});
  w.prefs().setInt("coin", 700);
  EXPECT_EQ(next(), Cues{"coin"});
  w.prefs().setInt("coin", 200);
  EXPECT_EQ(next(), Cues{});
}

// Repeats are kept, not merged: "menu button" and an interface click each add their own "click".
TEST_F(SoundCuesTest, PlayedSoundsMapToClipsInOrder) {
  w.engine().audio().play("click");
  w.engine().audio().play("coin");
  w.engine().audio().play("menu button");
  w.engine().audio().interfaceClicked();
  EXPECT_EQ(next(), (Cues{"click", "coin", "click", "click"}));
}

TEST_F(SoundCuesTest, MusicFollowsItsKeyAndPlaysBeforeItIsWritten) {
  EXPECT_EQ(cues.poll(w.engine()).music, "music");
  w.prefs().setInt("music", 0);
  EXPECT_EQ(cues.poll(w.engine()).music, "");
  w.prefs().setInt("music", 1);
  EXPECT_EQ(cues.poll(w.engine()).music, "music");
}

// Polls follow the changes without a frame between them, so the 42 km/h is read back just as it
// was set.
TEST_F(SoundCuesTest, TheEngineRunsWithATruckInTheSceneAndStopsWhenPaused) {
  EXPECT_FALSE(cues.poll(w.engine()).engineRunning);
  w.load(R"({"objects":[{"name":"Truck","components":{"VehicleController":{}}}]})");
  w.frames(1);
  w.component<VehicleController>("Truck")->speedKmh = 42.0f;
  SoundFrame f = cues.poll(w.engine());
  EXPECT_TRUE(f.engineRunning);
  EXPECT_FLOAT_EQ(f.engineKmh, 42.0f);
  w.engine().time().setTimeScale(0.0f);
  EXPECT_FALSE(cues.poll(w.engine()).engineRunning);
  w.engine().audio().setMasterVolume(0.0f);
  EXPECT_FLOAT_EQ(cues.poll(w.engine()).masterVolume, 0.0f);
}

// The outcome panels of a level: the complete one opening sounds the win, the
// failed one the fail, each once.
TEST(OutcomeSounds, EachPanelSoundsItsTuneOnceWhenItOpens) {
  const std::pair<void (missioncomplete::*)(), const char*> outcomes[] = {{&missioncomplete::wingame, "win"},
                                                                          {&missioncomplete::gameover, "fail"}};
  for (const auto& [end, tune] : outcomes) {
    test::TestWorld w;
    w.load(R"({"objects":[{"name":"NativeBridge","components":{"Constant":{"isTest":false}}}]})");
    // Must come before the scene load below, which would otherwise drop the bridge object along
    // with the old scene.
    w.engine().keepAcrossLoads(w.object("NativeBridge"));
    w.engine().scenes().load(w.engine().scenes().add({"gameplay", BINDAY_TEST_DIR "/level/fixtures/outcome_scene.json"}));
    w.frames(1);
    struct : AudioOutput {
      void apply(const SoundFrame&) override {}
    } speaker;
    w.engine().setAudioOutput(&speaker);
    SoundCues cues;
    // Takes the loaded level as the baseline, so only the panel opened by the next call can sound.
    cues.poll(w.engine());
    (w.engine().findFirst<missioncomplete>()->*end)();
    w.frames(1);
    EXPECT_EQ(cues.poll(w.engine()).cues, Cues{tune}) << tune;
    w.frames(1);
    EXPECT_EQ(cues.poll(w.engine()).cues, Cues{}) << tune;
    w.engine().setAudioOutput(nullptr);
  }
}

}  // namespace
}  // namespace bd
