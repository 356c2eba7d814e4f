// The focus follows the screen from frame to frame without a key: a panel
// that opens takes it and gives it back as it closes, and a button that
// takes the focus takes it as it shows. The interface is laid out for that
// only when something came, went or was switched, so these catch a change
// the screen makes without the focus hearing of it.
#include <gtest/gtest.h>

#include "engine/ui/interface_input.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

#define BUTTON(name, x) \
  "{\"name\": \"" name "\", \"components\": {\"RectTransform\": {\"anchoredPosition\": [" #x \
  ", 0], \"sizeDelta\": [100, 60]}, \"Image\": {}, \"Button\": {}}}"

const char* kScene = "{\"objects\": [{\"name\": \"Canvas\", \"components\": {\"RectTransform\": "
                     "{\"anchorMin\": [0, 0], \"anchorMax\": [1, 1], \"sizeDelta\": [0, 0]}}, \"children\": ["
                     BUTTON("Left", -300) ", " BUTTON("Right", 300) ", "
                     "{\"name\": \"Dialog\", \"active\": false, \"components\": {\"RectTransform\": "
                     "{\"sizeDelta\": [400, 300]}, \"Image\": {}, \"UiPanel\": {\"first\": \"./Ok\"}}, "
                     "\"children\": [" BUTTON("Ok", 0) "]}, "
                     "{\"name\": \"Pickup\", \"active\": false, \"components\": {\"RectTransform\": "
                     "{\"anchoredPosition\": [0, -250], \"sizeDelta\": [100, 60]}, \"Image\": {}, "
                     "\"Button\": {\"takesFocus\": true}}}]}]}";

TEST(FocusFollowTest, PanelsAndFocusTakersMoveTheFocusWithoutAKey) {
  test::TestWorld world;
  world.load(kScene);
  for (const char* name : {"Left", "Right", "Ok", "Pickup"}) {
    world.component<Button>(name)->listeners.push_back([] {});
  }
  InterfaceInput ui;
  auto frame = [&] {
    ui.navigate(world.engine());
    world.frames(1);
  };
  frame();
  EXPECT_EQ(ui.focused(), world.object("Left"));
  world.engine().input().pressKey(Key::Right);
  frame();
  EXPECT_EQ(ui.focused(), world.object("Right"));

  world.object("Dialog")->setActive(true);
  frame();
  EXPECT_EQ(ui.focused(), world.object("Ok"));
  world.object("Dialog")->setActive(false);
  frame();
  EXPECT_EQ(ui.focused(), world.object("Right"));

  world.object("Pickup")->setActive(true);
  frame();
  EXPECT_EQ(ui.focused(), world.object("Pickup"));
  world.object("Pickup")->setActive(false);
  frame();
  EXPECT_EQ(ui.focused(), world.object("Right"));
}

}  // namespace
}  // namespace bd
