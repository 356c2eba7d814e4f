// The drop-off: the button once, the unloading, the win.
#include <gtest/gtest.h>

#include "level/scene_objects.h"
#include "platform/animation.h"
#include "point_scene.h"

namespace bd::test {
namespace {

// Level 3's last point leads to the drop-off; the point itself stays off.
struct DropOffWorld : PointWorld {
  DropOffWorld() : PointWorld(*findPointRow("colliderscriptlv3p2"), {.pointActive = false}) {
    obj("DropOff")->setActive(true);
    w.frames(1);
  }
  trashthrow* dropOff() { return w.component<trashthrow>("DropOff"); }
  Animator* unloading() { return w.component<Animator>("DropOff"); }
};

TEST(TrashThrow, StartsWithTheUnloadingAnimationOff) {
  DropOffWorld d;
  EXPECT_FALSE(d.unloading()->enabled());
}

TEST(TrashThrow, OffersTheButtonOnTheFirstContactOnly) {
  DropOffWorld d;
  d.dropOff()->onTriggerEnter(*d.obj("Truck"));
  EXPECT_TRUE(d.active("PickupButton"));
  EXPECT_TRUE(d.dropOff()->check);
  d.obj("PickupButton")->setActive(false);
  d.dropOff()->onTriggerEnter(*d.obj("Truck"));
  EXPECT_FALSE(d.active("PickupButton"));
  EXPECT_TRUE(d.active("Controls"));  // the truck is no "levelend"
}

TEST(TrashThrow, ALevelendContactHidesTheControls) {
  DropOffWorld d;
  d.w.load(R"({"objects":[{"name":"Marker","tag":"levelend"}]})");
  d.dropOff()->onTriggerEnter(*d.obj("Marker"));
  EXPECT_FALSE(d.active("Controls"));
  EXPECT_TRUE(d.active("PickupButton"));
}

TEST(TrashThrow, UnloadsAtThreeWinsAtTwelveAndCloses) {
  DropOffWorld d;
  d.w.prefs().setInt("steeringoff", 1);
  d.truck()->wheelSteering = true;
  d.press();
  d.w.frames(1);  // taken
  EXPECT_FALSE(d.active("DropOff/Cube"));
  d.w.seconds(2.95);
  EXPECT_FALSE(d.unloading()->enabled());
  d.w.seconds(0.1);
  EXPECT_TRUE(d.unloading()->enabled());
  EXPECT_TRUE(d.active("DropOff/AnimationCamera"));
  EXPECT_TRUE(d.active("DropOff/TruckModel"));
  EXPECT_FALSE(d.active("MainCamera"));
  EXPECT_FALSE(d.active("Controls"));
  EXPECT_FALSE(d.active("Fill"));
  EXPECT_FALSE(d.truck()->wheelSteering);
  EXPECT_TRUE(d.w.logged("animation start"));
  d.w.seconds(8.9);  // 11.95 s
  EXPECT_FALSE(d.active("Outcome/Complete"));
  d.w.seconds(0.1);  // 12.05 s: the level is won
  EXPECT_TRUE(d.active("Outcome/Complete"));
  EXPECT_TRUE(d.active("MainCamera"));
  EXPECT_FALSE(d.active("DropOff/AnimationCamera"));
  EXPECT_FALSE(d.active("Controls"));
  EXPECT_TRUE(d.active("DropOff"));
  d.w.seconds(1.0);  // 13.05 s: the zone goes; the wheel never came back
  EXPECT_FALSE(d.active("DropOff"));
  EXPECT_FALSE(d.truck()->wheelSteering);
}

TEST(TrashThrow, WritesNoKey) {
  DropOffWorld d;
  d.press();
  d.w.frames(1);
  auto before = intKeys(d.w.prefs());
  d.w.seconds(13.1);
  auto written = changedKeys(before, intKeys(d.w.prefs()));
  EXPECT_EQ(written.erase("coin"), 1u);  // the win's payout, nothing of its own
  EXPECT_TRUE(written.empty());
}

TEST(TrashThrow, DoesNotCompeteForTheRequestWhileItsZoneIsOff) {
  PointWorld pw(*findPointRow("colliderscriptlv3p2"));
  pw.w.frames(1);
  pw.press();
  pw.w.frames(1);
  pw.w.seconds(3.05);
  EXPECT_EQ(pw.w.prefs().getInt("garbagecollelv3p2"), 1);  // the point took it
  EXPECT_FALSE(pw.active("DropOff/AnimationCamera"));
}

}  // namespace
}  // namespace bd::test
