/*
 * Runs one set of tests over each press widget class, driving it through the shared PressWidget
 * base. A press or release flips the pressing flag, and the frames that follow move the input
 * towards 1 or 0 at the widget's sensitivity per second of game time. The classes differ in the
 * line they log for a press.
 */
#include "controls/press_widgets.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace bd {
namespace {

struct WidgetCase {
  const char* className;
  const char* pressLine;  // null: none
};

class PressWidgetTest : public ::testing::TestWithParam<WidgetCase> {
 protected:
  PressWidgetTest() {
    // The class name becomes the component's key in the scene, so it must match the registered
    // spelling exactly.
    w.load(std::string(R"({"objects":[{"name":"Widget","components":{")") + GetParam().className + R"(":{}}}]})");
    widget = w.component<PressWidget>("Widget");
  }
  test::TestWorld w;
  PressWidget* widget = nullptr;
};

TEST_P(PressWidgetTest, RisesWhileHeldAndFallsBackOnRelease) {
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->sensitivity, 3.0f);
  widget->onPointerDown();
  EXPECT_TRUE(widget->pressing);
  w.seconds(0.2);
  // 0.2 seconds at 3 per second gives 0.6.
  EXPECT_NEAR(widget->input, 0.6f, 1e-4);
  w.seconds(1.0);
  // Another second would add 3, so this exact 1 shows the upper clamp.
  EXPECT_EQ(widget->input, 1.0f);

  widget->onPointerUp();
  EXPECT_FALSE(widget->pressing);
  w.seconds(0.1);
  // The fall starts from 1 at the same rate: 1 - 0.1 x 3 = 0.7.
  EXPECT_NEAR(widget->input, 0.7f, 1e-4);
  w.seconds(1.0);
  EXPECT_EQ(widget->input, 0.0f);
}

TEST_P(PressWidgetTest, HoldsStillWhileTheGameIsPaused) {
  widget->onPointerDown();
  w.seconds(0.1);
  w.engine().time().setTimeScale(0.0f);
  float held = widget->input;
  w.seconds(1.0);
  EXPECT_EQ(widget->input, held);
}

TEST_P(PressWidgetTest, LogsEachPressAsItsKindDoes) {
  widget->onPointerDown();
  widget->onPointerUp();
  widget->onPointerDown();
  auto lines = w.log().lines();
  if (GetParam().pressLine) {
    // Two presses with a release between them give two lines, so the release does not log this
    // one.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), GetParam().pressLine), 2);
  } else {
    EXPECT_TRUE(lines.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Family, PressWidgetTest,
                         ::testing::Values(WidgetCase{"rightsteering", nullptr},
                                           WidgetCase{"moveleft", "move lefttttttt"},
                                           WidgetCase{"moveright", "move righttttt"}),
                         [](const auto& tested) { return std::string(tested.param.className); });

}  // namespace
}  // namespace bd
