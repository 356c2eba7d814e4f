// The pick-up button: what a press takes away and leaves for the points.
#include <gtest/gtest.h>

#include "point_scene.h"

namespace bd::test {
namespace {

// cls has to name an existing row, since the lookup's pointer is dereferenced straight away.
const PointRow& row(const char* cls) { return *findPointRow(cls); }

TEST(PickupGarbage, StartingClearsAnyOldRequest) {
  // The point is kept inactive so that it cannot take the request; what clears the flag and the
  // preference is the button's own start.
  PointWorld pw(row("colliderscriptllevel5p2"), {.pointActive = false});
  pw.w.prefs().setInt("pickuptrash", 1);
  pickupgarbage::checkanimation = true;
  pw.obj("PickupButton")->setActive(true);
  pw.w.frames(1);
  EXPECT_FALSE(pickupgarbage::checkanimation);
  EXPECT_EQ(pw.w.prefs().getInt("pickuptrash"), 0);
}

TEST(PickupGarbage, PressTakesTheControlsAwayAndLeavesARequest) {
  PointWorld pw(row("colliderscriptllevel5p2"), {.pointActive = false});
  pw.obj("PickupButton")->setActive(true);
  pw.truck()->wheelSteering = true;
  pw.w.prefs().setInt("fillimage", 1);
  pw.w.frames(1);
  pw.w.component<Button>("PickupButton")->click();
  EXPECT_FALSE(pw.active("PickupButton"));
  EXPECT_FALSE(pw.truck()->wheelSteering);
  EXPECT_FALSE(pw.active("Controls"));
  EXPECT_EQ(pw.w.prefs().getInt("fillimage"), 0);
  EXPECT_TRUE(pw.active("Fill"));
  EXPECT_TRUE(pickupgarbage::checkanimation);
  EXPECT_EQ(pw.w.prefs().getInt("pickuptrash"), 1);
  EXPECT_TRUE(pw.w.logged("pickupanim"));
  pw.w.frames(1);
  // The flag is static and outlives this world, so it is reset by hand for the tests that follow.
  pickupgarbage::checkanimation = false;
}

TEST(PickupGarbage, FillDisplayStaysHiddenWhenTheHubPointIsChecked) {
  PointWorld pw(row("colliderscriptllevel5p2"), {.pointActive = false});
  // The only difference from an ordinary press, after which the fill display does appear.
  pw.w.component<CollectionPoint>("Hub")->check = true;
  pw.w.frames(1);
  pw.press();
  EXPECT_FALSE(pw.active("Fill"));
  pickupgarbage::checkanimation = false;
}

// P exists but holds a level 6 point, so the load has to fail on the component's class and not on
// a missing object.
TEST(PickupGarbage, ReachesOnlyLevelThreesFirstPoint) {
  TestWorld w;
  EXPECT_THROW(w.load(R"({"objects":[
      {"name":"P","active":false,"components":{"colliderscriptl6p1":{}}},
      {"name":"B","components":{"pickupgarbage":{"pickupanimation":"P"}}}]})"),
               SceneError);
}

// The inner scope destroys the world with a request still pending. As the flag is static, teardown
// has to clear it, or the next world would inherit the press.
TEST(PickupGarbage, PendingRequestEndsWithTheEngine) {
  {
    PointWorld pw(row("colliderscriptllevel5p2"), {.pointActive = false});
    pw.w.frames(1);
    pw.press();
    EXPECT_TRUE(pickupgarbage::checkanimation);
  }
  EXPECT_FALSE(pickupgarbage::checkanimation);
}

TEST(PickupGarbage, FlagIsAFieldForScripts) {
  PointWorld pw(row("colliderscriptllevel5p2"), {.pointActive = false});
  const FieldInfo* flag = pickupgarbage::staticClass().field("checkanimation");
  ASSERT_NE(flag, nullptr);
  // Set through one button but read back from the class: the script field and the static flag are
  // the same storage.
  flag->set(*pw.button(), Value(true));
  EXPECT_TRUE(pickupgarbage::checkanimation);
  EXPECT_TRUE(flag->get(*pw.button()).toBool());
  pickupgarbage::checkanimation = false;
}

}  // namespace
}  // namespace bd::test
