// The delayed button: hidden when it starts, shown 3 seconds of game time later.
#include "frontend/close_btn_mgr.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace bd {
namespace {

TEST(CloseBtnMgr, HidesAtStartAndShowsAgainThreeSecondsLater) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Close","components":{"CloseBtnMgr":{}}}]})");
  Object& close = *w.object("Close");
  w.frames(1);
  EXPECT_FALSE(close.activeSelf());
  w.seconds(2.95);
  EXPECT_FALSE(close.activeSelf());  // the delayed call runs although the object is inactive
  w.seconds(0.1);
  EXPECT_TRUE(close.activeSelf());
  w.seconds(5);
  EXPECT_TRUE(close.activeSelf());  // it does not start over
}

TEST(CloseBtnMgr, TheDelayIsGameTime) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Close","components":{"CloseBtnMgr":{}}}]})");
  w.frames(1);
  w.engine().time().setTimeScale(0.0f);
  w.seconds(10);
  EXPECT_FALSE(w.object("Close")->activeSelf());
  w.engine().time().setTimeScale(1.0f);
  w.seconds(3.1);
  EXPECT_TRUE(w.object("Close")->activeSelf());
}

}  // namespace
}  // namespace bd
