// How a point and the pick-up button meet: contacts with the point's trigger
// and the one request that exactly one point or the drop-off takes.
#include <gtest/gtest.h>

#include "point_scene.h"
#include "platform/engine.h"

namespace bd::test {
namespace {

const PointRow& row(const char* cls) { return *findPointRow(cls); }

// --- contacts

TEST(CollectionPointTrigger, OwnTagRemovesThePointAndWhatItScheduled) {
  PointWorld pw(row("colliderscriptllevel5p2"));
  pw.w.load(R"({"objects":[{"name":"Intruder","tag":"Level5p2"}]})");
  pw.w.frames(1);
  pw.press();
  pw.w.frames(1);  // pick-up scheduled
  pw.point()->onTriggerEnter(*pw.obj("Intruder"));
  EXPECT_TRUE(pw.active("PickupButton"));  // shown all the same
  pw.w.frames(1);
  EXPECT_EQ(pw.obj("Point"), nullptr);
  pw.w.seconds(16.0);
  EXPECT_EQ(pw.w.prefs().getInt("garbagecollelv5p2"), 0);  // never picked up
  EXPECT_FALSE(pw.active("Next"));                          // the chain stops here
}

TEST(CollectionPointTrigger, EveryOtherContactShowsTheButtonAgain) {
  PointWorld pw(row("colliderscriptllevel5p2"));
  pw.w.frames(1);
  for (int contact = 0; contact < 3; ++contact) {
    pw.obj("PickupButton")->setActive(false);
    pw.point()->onTriggerEnter(*pw.obj("Truck"));
    EXPECT_TRUE(pw.active("PickupButton")) << contact;
  }
  pw.w.frames(1);
  EXPECT_TRUE(pw.active("Point"));
}

TEST(CollectionPointTrigger, LevelTwosSharedTagRemovesEitherPoint) {
  // Both points of level 2 carry "level2": one touching the other removes it.
  PointWorld pw(row("collidescriptlevel2"));
  pw.obj("Next")->setTag("level2");
  pw.w.frames(1);
  pw.point()->onTriggerEnter(*pw.obj("Next"));
  pw.w.frames(1);
  EXPECT_EQ(pw.obj("Point"), nullptr);
}

// --- the shared request

TEST(PickupRequest, IsTakenByExactlyOneActivePoint) {
  PointWorld pw(row("colliderscriptllevel5p2"));
  pw.obj("Next")->setActive(true);  // a second point competing for it
  pw.w.frames(1);
  const size_t before = pw.w.engine().pendingCalls();
  pw.press();
  pw.w.frames(1);
  EXPECT_EQ(pw.w.engine().pendingCalls(), before + 1);
  EXPECT_FALSE(pickupgarbage::checkanimation);
  pw.w.seconds(3.05);
  const int picked = pw.w.prefs().getInt("garbagecollelv5p2") + pw.w.prefs().getInt("garbagecollelv5p3");
  EXPECT_EQ(picked, 1);
}

TEST(PickupRequest, WaitsForTheNextPointWhenNoneIsActive) {
  PointWorld pw(row("colliderscriptllevel5p2"), {.pointActive = false});
  pw.w.frames(1);
  pw.press();
  pw.w.frames(5);
  EXPECT_TRUE(pickupgarbage::checkanimation);
  pw.obj("Point")->setActive(true);
  pw.w.frames(1);  // taken in its first frame, without a new press
  EXPECT_FALSE(pickupgarbage::checkanimation);
  EXPECT_FALSE(pw.active("Point/Cube"));
  pw.w.seconds(3.05);
  EXPECT_EQ(pw.w.prefs().getInt("garbagecollelv5p2"), 1);
}

TEST(PickupRequest, IsDroppedWithoutAPressRecorded) {
  PointWorld pw(row("colliderscriptllevel5p2"));
  pw.w.frames(1);
  pickupgarbage::checkanimation = true;  // a request, but "pickuptrash" is 0
  const size_t before = pw.w.engine().pendingCalls();
  pw.w.frames(1);
  EXPECT_FALSE(pickupgarbage::checkanimation);
  EXPECT_EQ(pw.w.engine().pendingCalls(), before);
  EXPECT_TRUE(pw.active("Point/Cube"));
}

TEST(PickupRequest, SecondPressSchedulesTheSamePointAgain) {
  PointWorld pw(row("colliderscriptl6p1"));
  pw.w.frames(1);
  pw.press();
  pw.w.frames(1);
  pw.w.seconds(1.0);
  pw.press();
  pw.w.frames(1);
  pw.w.seconds(2.05);  // first pick-up at 3 s
  EXPECT_TRUE(pw.w.logged("animation start"));
  pw.w.log().clear();
  pw.w.seconds(1.0);  // second one 3 s after its own request
  EXPECT_TRUE(pw.w.logged("animation start"));
}

}  // namespace
}  // namespace bd::test
