// The on-screen steering wheel under a finger: round its rim it turns as a
// real wheel would, and a drag sideways (through the hub, or toward and away
// from the centre) steers the way it goes.
#include <gtest/gtest.h>

#include "platform/vehicle.h"
#include "engine/ui/driving_controls.h"
#include "engine/ui/ui_layout.h"
#include "support/test_world.h"

namespace bd {
namespace {

// A wheel of radius 100 centred at (300, 300) on a 1280 x 720 canvas.
const char* kScene = R"({"objects": [
  {"name": "Truck", "components": {"VehicleController": {"wheelSteering": true, "wheel": "#wheel"}}},
  {"name": "Canvas", "components": {"RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
   "children": [
     {"name": "Wheel", "id": "wheel", "components": {
        "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 300], "sizeDelta": [200, 200]},
        "Image": {}, "Button": {}}}]}]})";

// One finger, id 1, drives the wheel in these tests. The fixture holds a loaded world, the truck
// whose wheelAngle is read back, and a layout for finding the wheel under the finger.
class WheelDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.load(kScene);
    world.frames(1);
    truck = world.component<VehicleController>("Truck");
    // The layout is taken after the first frame and once per test, so it doesn't follow what a
    // test switches afterwards.
    layout = layoutInterface(world.engine(), {1280, 720});
  }
  // A drag through these points (offsets from the wheel's centre); the wheel's turn after it.
  float drag(const std::vector<glm::vec2>& path) {
    // The centre repeats the scene's anchoredPosition, measured from the bottom left corner, so a
    // positive y offset is up. The path needs at least one point, because front() is read
    // unchecked. The finger stays down at the end, so a caller that drags again after a grab calls
    // up(1) first.
    const glm::vec2 centre(300, 300);
    wheel.down(1, centre + path.front(), layout, world.engine());
    for (size_t i = 1; i < path.size(); ++i) wheel.move(1, centre + path[i]);
    return truck->wheelAngle;
  }
  // Members are destroyed in reverse order, so the wheel and the layout go before the world they
  // were used with.
  test::TestWorld world;
  VehicleController* truck = nullptr;
  UiLayout layout;
  WheelDrag wheel;
};

TEST_F(WheelDragTest, EveryDirectionOfDragSteersTheWayAPlayerExpects) {
  struct Case {
    const char* what;
    std::vector<glm::vec2> path;
    // 1 steers right, -1 steers left, 0 leaves the wheel nearly straight.
    int sign;
  };
  const std::vector<Case> cases = {
      {"over the top to the right", {{-60, 70}, {0, 92}, {60, 70}}, 1},
      {"over the top to the left", {{60, 70}, {0, 92}, {-60, 70}}, -1},
      {"up the left side", {{-90, -30}, {-90, 30}}, 1},
      {"sideways right from the hub", {{0, 0}, {20, 0}, {40, 0}}, 1},
      {"sideways left from the hub", {{0, 0}, {-20, 0}, {-40, 0}}, -1},
      {"from the left rim right across the hub", {{-90, 0}, {-30, 0}, {0, 0}, {30, 0}, {60, 0}}, 1},
      {"from the right rim toward the centre", {{90, 0}, {50, 0}, {20, 0}}, -1},
      {"straight up through the hub", {{0, -80}, {0, -20}, {0, 20}, {0, 80}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Expectations don't stop the loop, so a turn left by a failed case is cleared here before the
    // next one.
    truck->wheelAngle = 0.0f;
    const float turn = drag(c.path);
    if (c.sign == 0) {
      EXPECT_NEAR(turn, 0.0f, 0.02f);
    } else {
      // Multiplying by the sign lets one bound serve both ways: a left turn of -0.3 times -1 gives
      // 0.3, which passes.
      EXPECT_GT(turn * c.sign, 0.15f);
    }
    wheel.up(1);
    EXPECT_EQ(truck->wheelAngle, 0.0f) << "let go, the wheel comes back to straight ahead";
  }
}

TEST_F(WheelDragTest, ASidewaysDragNeverJumpsAndStopsAtFullLock) {
  const glm::vec2 centre(300, 300);
  wheel.down(1, centre + glm::vec2(-95, 0), layout, world.engine());
  float before = truck->wheelAngle;
  // Steps of 5 put the finger exactly on the centre at x 0, where an angle round the hub has no
  // direction, and carry it past the rim at 100 while the drag goes on.
  for (float x = -90; x <= 400; x += 5) {
    wheel.move(1, centre + glm::vec2(x, 0));
    EXPECT_GE(truck->wheelAngle, before) << "at x " << x;
    EXPECT_LE(truck->wheelAngle - before, 0.2f) << "a small step turns the wheel a little, at x " << x;
    before = truck->wheelAngle;
  }
  EXPECT_FLOAT_EQ(truck->wheelAngle, 1.0f);
}

TEST_F(WheelDragTest, ADragThatStartsOffTheWheelOrWithTheWheelHiddenSteersNothing) {
  // All three points lie outside the radius of 100; the last, (60, 120), is about 134 from the
  // centre.
  EXPECT_EQ(drag({{150, 0}, {150, 80}, {60, 120}}), 0.0f);
  EXPECT_FALSE(wheel.dragging());
  // This drag starts on the rim, inside the wheel, so the switched-off wheelSteering is what has
  // to stop it.
  truck->wheelSteering = false;
  EXPECT_EQ(drag({{0, 90}, {60, 70}}), 0.0f);
}

}  // namespace
}  // namespace bd
