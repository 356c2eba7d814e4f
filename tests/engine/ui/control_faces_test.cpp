// What the truck's controls show: the wheel turned with the steering, pressed
// buttons darker with all they hold, and the touch controls faded while the
// player drives with keys, without touching what is active.
#include <gtest/gtest.h>

#include "platform/vehicle.h"
#include "platform/widgets.h"
#include "engine/ui/control_faces.h"
#include "engine/ui/driving_controls.h"
#include "engine/ui/ui_layout.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The truck names its wheel and pedal by id, so those two widgets and their children are the touch
// controls. Pause is a button no vehicle field points to, which is why it stays when they fade.
const char* kScene = R"({"objects": [
  {"name": "Truck", "components": {"VehicleController": {"wheelSteering": true, "wheel": "#wheel",
                                                         "throttlePedal": "#pedal"}}},
  {"name": "Canvas", "components": {"RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
   "children": [
     {"name": "Wheel", "id": "wheel", "components": {
        "RectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 300], "sizeDelta": [200, 200]},
        "Image": {}, "Button": {}},
      "children": [{"name": "Hub", "components": {"RectTransform": {"anchoredPosition": [0, 50], "sizeDelta": [40, 40]}, "Image": {}}}]},
     {"name": "Pedal", "id": "pedal", "components": {
        "RectTransform": {"anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-200, 200], "sizeDelta": [150, 200]},
        "Image": {}, "Button": {}},
      "children": [{"name": "Picture", "components": {"RectTransform": {}, "Image": {}}}]},
     {"name": "Pause", "components": {
        "RectTransform": {"anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-100, -100], "sizeDelta": [100, 80]},
        "Image": {}, "Button": {}},
      "children": [{"name": "Icon", "components": {"RectTransform": {}, "Image": {}}}]}]}]})";

class ControlFacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.load(kScene);
    world.frames(1);
    truck = world.component<VehicleController>("Truck");
  }
  // The reference points into the layout passed in, so a temporary from marked() serves only
  // within one expression. An unknown name is reported as a failure and the first node is
  // returned, which needs a layout that has nodes.
  const UiNode& node(const UiLayout& layout, const char* name) {
    for (const UiNode& n : layout.nodes) {
      if (n.object->name() == name) return n;
    }
    ADD_FAILURE() << "no widget " << name;
    return layout.nodes.front();
  }
  // Lays the interface out afresh and lets the faces write opacity, angle and pressed onto its
  // nodes. No time passes here; that is run's part.
  UiLayout marked() {
    UiLayout l = layoutInterface(world.engine(), {1280, 720});
    faces.apply(l, world.engine());
    return l;
  }
  // Steps only the faces, at 60 a second, rounding up to a whole step. The engine runs no frame,
  // so inputs a test has set stay put.
  void run(float seconds, bool dragged = false) {
    for (float t = 0; t < seconds; t += 1.0f / 60) faces.advance(world.engine(), 1.0f / 60, dragged);
  }
  test::TestWorld world;
  VehicleController* truck = nullptr;
  ControlFaces faces;
};

TEST_F(ControlFacesTest, DrivingWithKeysFadesTheTouchControlsAndATouchBringsThemBack) {
  faces.drivenWithKeys();
  run(ControlFaces::kFadeSeconds * 0.5f);
  EXPECT_GT(faces.opacity(), 0.2f) << "a fade, not a cut";
  // One and a half fades in total, so the opacity has come to rest at exactly 0, which the plain
  // equality below relies on.
  run(ControlFaces::kFadeSeconds);
  UiLayout l = marked();
  for (const char* faded : {"Wheel", "Hub", "Pedal", "Picture"}) EXPECT_EQ(node(l, faded).opacity, 0.0f) << faded;
  for (const char* kept : {"Pause", "Icon"}) EXPECT_EQ(node(l, kept).opacity, 1.0f) << kept;
  EXPECT_TRUE(world.object("Wheel")->activeSelf()) << "only not drawn";
  EXPECT_TRUE(world.object("Pedal")->activeSelf());

  faces.pointerPressed();
  run(ControlFaces::kFadeSeconds * 1.1f);
  EXPECT_EQ(node(marked(), "Pedal").opacity, 1.0f);
}

TEST_F(ControlFacesTest, TheWheelTurnsWithTheSteeringAndHoldsADragAtOnce) {
  truck->steerInput = 1.0f;
  run(0.05f);
  EXPECT_GT(faces.wheelTurn(), 0.0f);
  EXPECT_LT(faces.wheelTurn(), 1.0f) << "it eases over, it does not jump";
  run(0.5f);
  EXPECT_FLOAT_EQ(faces.wheelTurn(), 1.0f);
  UiLayout l = marked();
  EXPECT_FLOAT_EQ(node(l, "Wheel").angle, -WheelDrag::kFullTurn) << "right is clockwise";
  EXPECT_FLOAT_EQ(node(l, "Hub").angle, -WheelDrag::kFullTurn) << "what is on the wheel turns with it";
  // The hub sits 50 off the wheel's middle; turned about its own centre it would spin in place
  // instead of travelling round with the wheel.
  EXPECT_EQ(node(l, "Hub").turnCentre, glm::vec2(300, 300)) << "round the wheel's centre";
  EXPECT_EQ(node(l, "Pedal").angle, 0.0f);

  // Steering input is still 1, yet the dragged flag makes the turn take wheelAngle whole in one
  // step of 1/60 s, with no easing.
  truck->wheelAngle = -0.4f;
  faces.advance(world.engine(), 1.0f / 60, true);
  EXPECT_FLOAT_EQ(faces.wheelTurn(), -0.4f);
}

TEST_F(ControlFacesTest, APressedButtonDarkensWithWhatItHoldsAndNothingElse) {
  world.component<Button>("Pause")->pressed = true;
  UiLayout l = marked();
  EXPECT_TRUE(node(l, "Pause").pressed);
  EXPECT_TRUE(node(l, "Icon").pressed);
  EXPECT_FALSE(node(l, "Pedal").pressed);
  EXPECT_FALSE(node(l, "Picture").pressed);

  // pressed is still true from above; interactable alone turns the look off.
  world.component<Button>("Pause")->interactable = false;
  EXPECT_FALSE(node(marked(), "Pause").pressed) << "a button that cannot be pressed does not look pressed";
}

}  // namespace
}  // namespace bd
