// The colour showroom: the intro, Next's repaint and its wrap, Select's
// colour keys and departure, and delayed calls that are never cancelled.
#include "frontend/store_control.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/scene_flow_world.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scenes.h"

namespace bd {
namespace {

using test::SceneFlowWorld;

// Both Truck slots start on UIDefault, so a repaint that misses one slot shows. Next and Select
// start inactive, so the end of the intro is seen when they appear, and Truck2 carries the
// Animator whose enabled flag stands for the truck moving.
const char* kShowroom = R"({"objects":[
  {"name":"Showroom","components":{"StoreControl":{
     "Truck":"Truck","Truck2":"Truck2","Nextbtn":"Next","Selectbtn":"Select",
     "Mymaterials":["PaintRed","PaintGreen","PaintYellow","PaintBlue"]}}},
  {"name":"Truck","components":{"MeshRenderer":{"materials":["UIDefault","UIDefault"]}}},
  {"name":"Truck2","components":{"Animator":{"clip":"drive"}}},
  {"name":"Next","active":false},{"name":"Select","active":false}]})";

const char* kColourKeys[4] = {"redtruck", "greentruck", "yellowtruck", "bluetruck"};

// Names the scene that has been asked for but not loaded yet, or gives an empty string when no
// load is pending.
std::string pendingScene(Engine& e) {
  auto index = e.scenes().pending();
  return index ? e.scenes().at(*index)->name : "";
}

class Showroom : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* k : kColourKeys) w.prefs().setInt(k, 1);  // left over from an earlier visit
    w.load(kShowroom);
    showroom = w.component<StoreControl>("Showroom");
    // Start runs in this frame, so each test begins with the colour keys cleared and the intro's
    // clock already running.
    w.frames(1);
  }
  bool shown(const std::string& name) { return w.object(name)->activeSelf(); }
  bool animating() { return w.component<Animator>("Truck2")->enabled(); }
  // Both slots of the display truck must carry the paint.
  void expectPaint(const char* paint) {
    auto* renderer = w.component<MeshRenderer>("Truck");
    glm::vec4 want = w.engine().loader().material(paint)->color();
    EXPECT_EQ(renderer->material(0)->color(), want) << paint;
    EXPECT_EQ(renderer->material(1)->color(), want) << paint;
  }
  // Exactly one key may be 1. A choice of 2 expects 0, 0, 1, 0, and -1 matches no index, so all
  // four must be 0.
  void expectColourKeys(int chosen) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.prefs().getInt(kColourKeys[i]), i == chosen ? 1 : 0) << kColourKeys[i];
  }

  SceneFlowWorld w{makeDesktopHost(), R"({"isTest":true})"};
  StoreControl* showroom = nullptr;
};

TEST_F(Showroom, StartClearsTheColourKeysAndReports) {
  expectColourKeys(-1);
  EXPECT_TRUE(w.logged("选车"));
  EXPECT_TRUE(w.logged("changeState5"));
}

TEST_F(Showroom, TheIntroEndsAfterFourAndAHalfSeconds) {
  // 4.4 s and then 4.55 s bracket the 4.5 s mark, with slack for the frame that SetUp has already
  // run.
  w.seconds(4.4);
  EXPECT_TRUE(animating());
  EXPECT_FALSE(shown("Next"));
  EXPECT_FALSE(shown("Select"));
  w.seconds(0.15);
  EXPECT_FALSE(animating());
  EXPECT_TRUE(shown("Next"));
  EXPECT_TRUE(shown("Select"));
}

TEST_F(Showroom, SelectingWithoutNextRecordsRed) {
  showroom->select();
  EXPECT_EQ(w.prefs().getInt("truckcolor"), 0);
  expectColourKeys(0);
  EXPECT_EQ(w.prefs().getInt("load"), 1);
  EXPECT_TRUE(animating()) << "the truck drives off";
  // The departure takes 1.5 s: nothing is loaded at 1.45 s, and Loading is the current scene at
  // 1.55 s.
  w.seconds(1.45);
  EXPECT_EQ(w.scene(), "");
  w.seconds(0.1);
  EXPECT_EQ(w.scene(), "Loading");
}

TEST_F(Showroom, NextStepsThroughTheFourPaintsAndWraps) {
  const char* paints[] = {"PaintRed", "PaintGreen", "PaintYellow", "PaintBlue"};
  for (int presses = 1; presses <= 4; ++presses) {
    showroom->Next();
    SCOPED_TRACE(presses);
    // The choice starts at red, index 0, so the first press gives 1 % 4 = 1, green, and the fourth
    // gives 4 % 4 = 0, red again.
    expectPaint(paints[presses % 4]);
  }
  // The fourth press brought the index back to 0, so two more reach 2. Select must record that
  // wrapped index and not the press count of 6.
  showroom->Next();
  showroom->Next();
  showroom->select();
  EXPECT_EQ(w.prefs().getInt("truckcolor"), 2);
  expectColourKeys(2);
}

TEST_F(Showroom, TheNextButtonRepaintsOneHundredthOfASecondLater) {
  showroom->Nextbuttonpressed();
  // The press only schedules the step, so the old material must still be there until a frame has
  // run.
  expectPaint("UIDefault");
  w.frames(1);
  expectPaint("PaintGreen");
}

TEST_F(Showroom, TwoNextPressesWithinTheDelayRepaintTwice) {
  showroom->Nextbuttonpressed();
  showroom->Nextbuttonpressed();
  // Each press keeps its own delayed call, which moves the paint from red over green to yellow. If
  // the second press replaced the first, the truck would stop at green.
  w.frames(2);
  expectPaint("PaintYellow");
}

TEST_F(Showroom, NextShowsTheButtonsAndFreezesTheTruckAgainLater) {
  // This runs past the intro, whose own Turnoff is then used up. With the Animator switched on
  // again by hand, only the call that Next schedules can switch it off.
  w.seconds(5);
  w.component<Animator>("Truck2")->setEnabled(true);
  showroom->Next();
  w.seconds(4.4);
  EXPECT_TRUE(animating());
  w.seconds(0.15);
  EXPECT_FALSE(animating());
}

TEST_F(Showroom, ATurnoffFromAnEarlierNextStillRunsDuringTheDeparture) {
  w.seconds(5);
  showroom->Next();
  // Counted from Next, its Turnoff is due at 4.5 s. Select at 3.5 s puts the load at 5.0 s, so the
  // check at 3.5 + 1.1 = 4.6 s falls between the two.
  w.seconds(3.5);
  showroom->select();
  EXPECT_TRUE(animating());
  w.seconds(1.1);
  EXPECT_FALSE(animating()) << "the Next's Turnoff came due before the load";
  EXPECT_EQ(w.scene(), "");
}

TEST_F(Showroom, BackGoesToTheLevelSelection) {
  showroom->Backbtn();
  // No frame has run since the button, so the request is still pending and is read from there.
  EXPECT_EQ(pendingScene(w.engine()), "levelselection");
}

TEST_F(Showroom, TheBackKeyOutsideTheStoreSceneDoesNothing) {
  w.engine().input().pressKey(Key::Escape);
  w.frames(1);
  EXPECT_EQ(w.scene(), "");
  // The object must survive as well, which shows that the key has not replaced the scene.
  EXPECT_NE(w.object("Showroom"), nullptr);
}

}  // namespace
}  // namespace bd
