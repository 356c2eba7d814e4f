// The loading screen: the full 8-second wait, the "load" hand-off, and the
// bar that fills over the wait.
#include "core/loadingbar.h"

#include <gtest/gtest.h>

#include "core/scene_flow_world.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace bd {
namespace {

using test::SceneFlowWorld;

// The bar sits on an object of its own and counts its own time, independent of the loader that
// changes the scene.
const char* kLoadingScene = R"({"objects":[
  {"name":"Loader","components":{"loadingbar":{}}},
  {"name":"Bar","components":{"RectTransform":{},"Image":{"filled":true},"LoadingBarFill":{"bar":"Bar"}}}]})";

TEST(LoadingScreen, GoesOnAfterTheFullEightSecondsByTheLoadKey) {
  struct Case {
    int load;
    const char* next;
  };
  for (Case c : {Case{0, "Mainmenu"}, Case{1, "gameplay"}}) {
    SCOPED_TRACE(c.next);
    SceneFlowWorld w;
    w.prefs().setInt("load", c.load);
    w.load(kLoadingScene);
    w.frames(1);
    EXPECT_EQ(w.prefs().getInt("load"), 0) << "cleared when the screen starts";
    // The first frame starts the wait. At 60 frames a second, 479 more make 480 in all, and the
    // next scene comes with frame 481.
    w.frames(8 * 60 - 1);
    EXPECT_EQ(w.scene(), "") << "still waiting one frame before 8 seconds";
    w.frames(1);
    EXPECT_EQ(w.scene(), c.next);
  }
}

TEST(LoadingScreen, ThePauseOfAnEarlierSceneHoldsTheWait) {
  SceneFlowWorld w;
  w.load(kLoadingScene);
  w.engine().time().setTimeScale(0.0f);
  // Far longer than the wait, so a timer on unscaled time would have moved on by now.
  w.seconds(20);
  EXPECT_EQ(w.scene(), "");
  w.engine().time().setTimeScale(1.0f);
  w.seconds(8);
  // The load key was not set, which leads to the menu just as 0 does.
  EXPECT_EQ(w.scene(), "Mainmenu");
}

TEST(LoadingScreen, TheBarFillsOverTheWait) {
  SceneFlowWorld w;
  w.load(kLoadingScene);
  Image* bar = w.component<Image>("Bar");
  w.frames(1);
  // Unlike the wait, the bar counts its first frame: 1 of 480. It is therefore half full after 240
  // frames and full after 480.
  EXPECT_NEAR(bar->fillAmount(), 1.0f / 480.0f, 1e-4f);
  w.frames(239);
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 1e-3f);
  w.frames(240);
  EXPECT_NEAR(bar->fillAmount(), 1.0f, 1e-3f);
}

TEST(LoadingScreen, AFullBarStaysFull) {
  SceneFlowWorld w;
  // The fill time is cut to one second and run for two, so progress would reach 2 without a clamp.
  w.load(R"({"objects":[{"name":"Bar","components":{"Image":{},"LoadingBarFill":{"bar":"Bar","seconds":1}}}]})");
  w.seconds(2);
  EXPECT_FLOAT_EQ(w.component<LoadingBarFill>("Bar")->progress, 1.0f);
  EXPECT_FLOAT_EQ(w.component<Image>("Bar")->fillAmount(), 1.0f);
}

}  // namespace
}  // namespace bd
