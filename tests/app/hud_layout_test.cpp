// The screens as a player meets them, laid out at every window from 800x600
// to 3840x2160 and in portrait: no two buttons of the driving overlay
// overlap and none leaves the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/ui/interface_input.h"
#include "platform/engine.h"
#include "platform/scenes.h"
#include "platform/widgets.h"

namespace bd {
namespace {

struct Screen {
  int w, h;
  float pixelsPerMm;
};

// Desktop windows at 96 dpi, and phones held either way at about 400 dpi.
const Screen kScreens[] = {
    {800, 600, InterfaceInput::kDesktopPixelsPerMm},   {1024, 768, InterfaceInput::kDesktopPixelsPerMm},
    {1280, 720, InterfaceInput::kDesktopPixelsPerMm},  {1366, 768, InterfaceInput::kDesktopPixelsPerMm},
    {1920, 1080, InterfaceInput::kDesktopPixelsPerMm}, {2560, 1080, InterfaceInput::kDesktopPixelsPerMm},
    {3840, 2160, InterfaceInput::kDesktopPixelsPerMm}, {540, 700, InterfaceInput::kDesktopPixelsPerMm},
    {720, 1280, InterfaceInput::kDesktopPixelsPerMm},  {600, 800, InterfaceInput::kDesktopPixelsPerMm},
    {2400, 1080, 16.0f},                               {1080, 2400, 16.0f},
};

class DrivingOverlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AppSetup setup;
    setup.assetRoot = BINDAY_ASSET_DIR;
    setup.quiet = true;
    setup.locale = "zh_CN.UTF-8";
    app_ = new GameApp(setup);
    app_->config().bridgeOverrides["isTest"] = Value(true);
    chooseLevel(app_->prefs(), 3);
    app_->prefs().setInt("load", 1);
    ASSERT_TRUE(app_->launch()) << app_->failure();
    for (int i = 0; i < 60 * 20 && app_->engine().scenes().activeName() != "gameplay"; ++i) app_->frame(1.0 / 60);
    for (int i = 0; i < 3; ++i) app_->frame(1.0 / 60);
    ASSERT_EQ(app_->engine().scenes().activeName(), "gameplay");
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  static Object* find(const char* name) {
    for (Object* o : app_->engine().allObjects()) {
      if (o->name() == name) return o;
    }
    return nullptr;
  }
  // Shows the overlay with everything a player may see at once while driving.
  static void showEverything(bool wheel) {
    for (const char* name : {"GameControls", "PickupButton", "MoveLeft", "MoveRight", "Pedal", "BrakePedal",
                             "CameraButton", "PauseButton", "SteeringImages", "FillImg"}) {
      Object* o = find(name);
      ASSERT_NE(o, nullptr) << name;
      o->setActive(true);
    }
    find("SteeringWheel")->setActive(wheel);
    find("MoveLeft")->setActive(!wheel);
    find("MoveRight")->setActive(!wheel);
  }

  static GameApp* app_;
};
GameApp* DrivingOverlay::app_ = nullptr;

std::string describe(const UiNode& n) {
  return n.object->name() + " [" + std::to_string(n.min.x) + "," + std::to_string(n.min.y) + " .. " +
         std::to_string(n.max.x) + "," + std::to_string(n.max.y) + "]";
}

TEST_F(DrivingOverlay, NoTwoButtonsOverlapAndNoneLeavesTheScreenAtAnySize) {
  ASSERT_NE(app_, nullptr);
  for (bool wheel : {false, true}) {
    showEverything(wheel);
    for (const Screen& s : kScreens) {
      InterfaceInput ui;
      ui.setScreen({s.w, s.h}, s.pixelsPerMm);
      const UiLayout layout = ui.layout(app_->engine());
      const int overlay = layout.find(find("KartCanvas"));
      ASSERT_GE(overlay, 0);
      std::vector<int> buttons;
      for (int i = overlay; i < layout.nodes[overlay].end; ++i) {
        if (layout.nodes[i].button || layout.nodes[i].toggle) buttons.push_back(i);
      }
      ASSERT_GE(buttons.size(), 6u);
      const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h) + (wheel ? " wheel" : " arrows");
      for (size_t a = 0; a < buttons.size(); ++a) {
        const UiNode& p = layout.nodes[buttons[a]];
        EXPECT_TRUE(p.min.x >= -0.5f && p.min.y >= -0.5f && p.max.x <= layout.canvasSize.x + 0.5f &&
                    p.max.y <= layout.canvasSize.y + 0.5f)
            << at << ": " << describe(p) << " leaves the screen";
        for (size_t b = a + 1; b < buttons.size(); ++b) {
          const UiNode& q = layout.nodes[buttons[b]];
          // A button inside another (a face on its button) is one control.
          if (layout.inside(buttons[b], buttons[a])) continue;
          const bool overlap = p.min.x < q.max.x && q.min.x < p.max.x && p.min.y < q.max.y && q.min.y < p.max.y;
          EXPECT_FALSE(overlap) << at << ": " << describe(p) << " overlaps " << describe(q);
        }
      }
    }
  }
}

}  // namespace
}  // namespace bd
