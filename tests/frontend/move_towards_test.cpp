// The showroom movers: advancing from stand to stand with a repaint, the
// return to the start after the last stand, driving without overshoot, and
// the U key's paint cycle; and the parked blue truck.
#include "frontend/move_towards.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frontend/blue_animator.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/render.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The model stands at stand 0; the stands lie 4 units apart along +X.
std::string moverScene(const std::string& mover) {
  // The argument becomes the component's type name, so one scene serves both movers. Body starts
  // with UIDefault in both slots, which makes a repaint of either visible.
  return R"({"objects":[
    {"name":"Mover","position":[0,0,0],"components":{")" + mover + R"(":{
       "destinations":["Stand 0","Stand 1","Stand 2"],"speed":2,
       "Mymaterials":["PaintRed","PaintGreen","PaintYellow","PaintBlue"],
       "abc":"Mover/Body","truck2":"Other Truck"}},
     "children":[{"name":"Body","components":{"MeshRenderer":{"materials":["UIDefault","UIDefault"]}}}]},
    {"name":"Stand 0","position":[0,0,0]},{"name":"Stand 1","position":[4,0,0]},{"name":"Stand 2","position":[8,0,0]},
    {"name":"Other Truck"}]})";
}

// Same order as "Mymaterials" in the scene, so an index into one is an index into the other.
const char* kPaints[] = {"PaintRed", "PaintGreen", "PaintYellow", "PaintBlue"};

// Each TEST_P below runs once per component name, so an expectation written here must hold for
// both movers.
class Mover : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    w.load(moverScene(GetParam()));
    // The lookup uses the type movetowards for both names, so movetowards2 has to be reachable
    // through it.
    mover = w.component<movetowards>("Mover");
    w.frames(1);
    // What the first frame logged is dropped, so that the log checks see only lines caused by the
    // test.
    w.log().clear();
  }
  glm::vec3 position() { return w.object("Mover")->transform().position(); }
  // The colour both body slots show.
  glm::vec4 body(size_t slot = 0) { return w.component<MeshRenderer>("Body")->material(slot)->color(); }
  glm::vec4 paint(const char* name) { return w.engine().loader().material(name)->color(); }
  bool otherShown() { return w.object("Other Truck")->activeSelf(); }
  void pressU() {
    // The key is held for one frame and then released, so that repeated calls count as separate
    // presses.
    w.engine().input().pressKey(Key::U);
    w.frames(1);
    w.engine().input().releaseKey(Key::U);
  }

  test::TestWorld w;
  movetowards* mover = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothMovers, Mover, ::testing::Values("movetowards", "movetowards2"));

TEST_P(Mover, MoveAdvancesToTheNextStandWithTheNextPaint) {
  // The index goes from 0 to 1 and the paint to the second entry. The drive itself needs frames:
  // Move only sets the target and the move flag.
  mover->Move(1);
  EXPECT_EQ(mover->arrayindex, 1);
  EXPECT_TRUE(mover->move);
  EXPECT_EQ(body(0), paint("PaintGreen"));
  EXPECT_EQ(body(1), paint("PaintGreen"));
  EXPECT_FALSE(otherShown());
  EXPECT_TRUE(w.logged("1in else"));
  EXPECT_FALSE(w.logged("1truck active"));
}

TEST_P(Mover, ItDrivesAtItsSpeedAndStopsOnTheStand) {
  mover->Move(1);
  // Speed 2 for one second covers 2 of the 4 units, so the mover is half way and still moving.
  w.seconds(1);
  EXPECT_NEAR(position().x, 2.0f, 0.05f);
  EXPECT_TRUE(mover->move);
  // The position is checked after each frame, because an overshoot that is corrected later would
  // not show in the final position.
  for (int i = 0; i < 120; ++i) {
    w.frames(1);
    ASSERT_LE(position().x, 4.0f) << "never past the stand";
  }
  // It counts as arrived within a tenth of a unit and stops there.
  EXPECT_GE(position().x, 3.9f);
  EXPECT_FALSE(mover->move);
  const glm::vec3 parked = position();
  w.seconds(1);
  EXPECT_EQ(position(), parked);
}

TEST_P(Mover, AfterTheLastStandItGoesBackToTheStartWithoutRepainting) {
  // The second call comes before the mover has driven at all, and the target becomes stand 2. Its
  // 8 units take 4 seconds at speed 2, so 5 seconds leave a margin.
  mover->Move(1);
  mover->Move(1);
  w.seconds(5);
  ASSERT_NEAR(position().x, 8.0f, 0.1f);
  const glm::vec4 before = body();
  // The earlier advances have hidden this truck already; it is shown again so that the return can
  // be seen to hide it.
  w.object("Other Truck")->setActive(true);
  w.log().clear();
  mover->Move(1);
  EXPECT_EQ(mover->arrayindex, 0);
  // No frame has run since Move, so the return is a jump and not a drive.
  EXPECT_EQ(position(), glm::vec3(0, 0, 0));
  EXPECT_EQ(body(), before);
  EXPECT_FALSE(otherShown());
  EXPECT_TRUE(w.logged("0in else"));
  EXPECT_TRUE(w.logged("0truck active"));
  w.frames(1);
  EXPECT_FALSE(mover->move) << "stand 0 is where it starts";
}

TEST_P(Mover, TheUKeyPaintsTheCurrentColourThenStepsOnAndWraps) {
  // The fifth press has index 4, and 4 % 4 = 0 gives PaintRed again. The first press gives
  // PaintRed too, since painting comes before the step.
  for (int press = 0; press < 5; ++press) {
    pressU();
    EXPECT_EQ(body(0), paint(kPaints[press % 4])) << press;
    EXPECT_EQ(body(1), paint(kPaints[press % 4])) << press;
  }
}

TEST(MoverSteps, ThePaintStepOfAnAdvance) {
  struct Case {
    const char* mover;
    int x;
    const char* paint;
    std::vector<std::string> logs;
  };
  // For movetowards the argument is wrapped into the four paints: 6 gives index 2, and -1 gives 3,
  // where a plain C++ remainder would stay -1. movetowards2 ends on PaintGreen even for 3.
  for (const Case& c : {Case{"movetowards", 3, "PaintBlue", {"1", "1in else"}},
                        Case{"movetowards", 6, "PaintYellow", {"1", "1in else"}},
                        Case{"movetowards", -1, "PaintBlue", {"1", "1in else"}},
                        Case{"movetowards2", 3, "PaintGreen", {"1materials pos", "1truck index", "1in else"}}}) {
    SCOPED_TRACE(std::string(c.mover) + " " + std::to_string(c.x));
    test::TestWorld w;
    w.load(moverScene(c.mover));
    w.frames(1);
    w.log().clear();
    w.component<movetowards>("Mover")->Move(c.x);
    EXPECT_EQ(w.component<MeshRenderer>("Body")->material(0)->color(),
              w.engine().loader().material(c.paint)->color());
    // The whole log is compared, so an extra line or a changed order fails too.
    EXPECT_EQ(w.log().lines(), c.logs);
  }
}

TEST(BlueAnimator, StopsTheBlueTrucksAnimationWhenItStarts) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Blue Truck","components":{"Animator":{"clip":"idle"}}},
                        {"name":"Parker","components":{"blueanimator":{"Bluetruck":"Blue Truck"}}}]})");
  // Loading alone leaves the animation on; it is the first frame that stops it.
  EXPECT_TRUE(w.component<Animator>("Blue Truck")->enabled());
  w.frames(1);
  EXPECT_FALSE(w.component<Animator>("Blue Truck")->enabled());
}

}  // namespace
}  // namespace bd
