// Every panel that opens over a screen takes every tap on the screen while
// it shows, so nothing under it can be pressed, and it starts the focus on
// one of its own buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/ui/focus.h"
#include "engine/ui/interface_input.h"
#include "platform/engine.h"
#include "platform/scenes.h"
#include "platform/widgets.h"

namespace bd {
namespace {

struct Overlay {
  const char* scene;
  const char* panel;
  bool hasButtons;  // the lock notice has none: it goes by itself
};

const Overlay kOverlays[] = {
    {"Mainmenu", "SettingsPanel", true},     {"Mainmenu", "QuitDialog", true},
    {"levelselection", "Lock Panel", false}, {"levelselection", "Gift Offer", true},
    {"store", "Car Gift", true},             {"gameplay", "SelectCarControl", true},
    {"gameplay", "Teach0", true},            {"gameplay", "Teach4", true},
    {"gameplay", "WatchVideo", true},        {"gameplay", "CompleteDialogs", true},
    {"gameplay", "FailedDialogs", true},     {"gameplay", "PauseDialogs", true},
};

Object* named(Engine& engine, const std::string& name) {
  for (Object* o : engine.allObjects()) {
    if (o->name() == name) return o;
  }
  return nullptr;
}

TEST(ScreenPanels, EachPanelTakesEveryTapOnTheScreenAndTheFocusWhileItShows) {
  AppSetup setup;
  setup.assetRoot = BINDAY_ASSET_DIR;
  setup.quiet = true;
  setup.locale = "zh_CN.UTF-8";
  GameApp app(setup);
  ASSERT_TRUE(app.launch()) << app.failure();
  std::string loaded;
  for (const Overlay& o : kOverlays) {
    if (loaded != o.scene) {
      app.engine().scenes().load(o.scene);
      for (int i = 0; i < 2; ++i) app.frame(1.0 / 60);
      ASSERT_EQ(app.engine().scenes().activeName(), o.scene);
      loaded = o.scene;
    }
    Object* panel = named(app.engine(), o.panel);
    ASSERT_NE(panel, nullptr) << o.panel;
    const bool was = panel->activeSelf();
    panel->setActive(true);
    InterfaceInput ui;
    const UiLayout layout = ui.layout(app.engine());
    ASSERT_GE(layout.blocker, 0) << o.panel << " blocks nothing";
    EXPECT_EQ(layout.nodes[layout.blocker].object, panel) << o.panel;
    // Taps all over the screen land inside the panel, on it or its own widgets.
    for (float x = 10.0f; x < layout.canvasSize.x; x += 60.0f) {
      for (float y = 10.0f; y < layout.canvasSize.y; y += 60.0f) {
        const TapTarget hit = tapTarget(layout, {x, y});
        EXPECT_TRUE(hit.node >= 0 && layout.inside(hit.node, layout.blocker))
            << o.panel << ": a tap at " << x << "," << y << " reaches "
            << (hit.node >= 0 ? layout.nodes[hit.node].object->name() : std::string("nothing"));
      }
    }
    const std::vector<int> focusable = focusableNodes(layout);
    EXPECT_EQ(!focusable.empty(), o.hasButtons) << o.panel;
    for (int n : focusable) EXPECT_TRUE(layout.inside(n, layout.blocker)) << o.panel;
    panel->setActive(was);
  }
}

}  // namespace
}  // namespace bd
