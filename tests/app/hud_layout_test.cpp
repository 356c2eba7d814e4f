// The screens as a player meets them, laid out at every window from 800x600
// to 3840x2160 and in portrait: no two buttons of the driving overlay
// overlap and none leaves the screen; the panels that open in play hold
// their content on a card inside the screen; and the bins of every collection point
// (the hopper of the drop-off), seen from the default camera of a truck
// stopped in the point's bay, lie on the screen clear of every control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/game_app.h"
#include "app/screen_sizes.h"
#include "engine/ui/interface_input.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"

namespace bd {
namespace {

using layout_test::kScreens;
using layout_test::Rect;
using layout_test::Screen;

class DrivingOverlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app_ = layout_test::newGame();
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

// The panels that open over the driving view, each on its card: the card
// stands inside the screen, everything the panel shows lies on it, and it
// keeps clear of the HUD's plates, which stay up under the won panel.
TEST_F(DrivingOverlay, EachPanelsCardHoldsItsContentInsideTheScreenClearOfTheHud) {
  ASSERT_NE(app_, nullptr);
  showEverything(false);
  const char* panels[] = {"SelectCarControl", "Teach0", "Teach1", "Teach2", "Teach3", "Teach4",
                          "WatchVideo", "CompleteDialogs", "FailedDialogs", "PauseDialogs"};
  for (const char* name : panels) {
    Object* panel = find(name);
    ASSERT_NE(panel, nullptr) << name;
    // Every button the panel may show, the reward offer and the way on at once.
    std::vector<Object*> shown{panel};
    for (Object* child : panel->children()) {
      if (!child->activeSelf()) shown.push_back(child);
    }
    for (Object* o : shown) o->setActive(true);
    for (const Screen& s : kScreens) {
      InterfaceInput ui;
      ui.setScreen({s.w, s.h}, s.pixelsPerMm);
      const UiLayout layout = ui.layout(app_->engine());
      const std::string at = std::string(name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
      const int p = layout.find(panel);
      const int card = layout.find(panel->child("Card"));
      ASSERT_GE(p, 0) << at;
      ASSERT_GE(card, 0) << at << ": no card";
      const UiNode& c = layout.nodes[card];
      EXPECT_TRUE(c.min.x >= 0.0f && c.min.y >= 0.0f && c.max.x <= layout.canvasSize.x && c.max.y <= layout.canvasSize.y)
          << at << ": " << describe(c) << " leaves the screen";
      const int confetti = layout.find(panel->child("ConfettiLayer"));
      for (int i = p + 1; i < layout.nodes[p].end; ++i) {
        if (confetti >= 0 && layout.inside(i, confetti)) continue;
        const UiNode& n = layout.nodes[i];
        EXPECT_TRUE(n.min.x >= c.min.x - 0.5f && n.min.y >= c.min.y - 0.5f && n.max.x <= c.max.x + 0.5f &&
                    n.max.y <= c.max.y + 0.5f)
            << at << ": " << describe(n) << " sticks out of its card " << describe(c);
      }
      for (const char* plate : {"Timer", "Progress", "PauseButton"}) {
        const int h = layout.find(find(plate));
        ASSERT_GE(h, 0) << plate;
        const UiNode& q = layout.nodes[h];
        const bool overlap = c.min.x < q.max.x && q.min.x < c.max.x && c.min.y < q.max.y && q.min.y < c.max.y;
        EXPECT_FALSE(overlap) << at << ": the card " << describe(c) << " covers " << describe(q);
      }
    }
    for (Object* o : shown) o->setActive(false);
  }
}

// ---------------------------------------------------------------- the bins in sight

// The corners of every renderer's box under the object.
void boxCorners(const Object& o, std::vector<glm::vec3>& out) {
  if (auto* r = o.get<MeshRenderer>()) {
    const glm::mat4 m = glm::scale(r->transform().localToWorld(), r->size);
    for (int i = 0; i < 8; ++i) {
      out.emplace_back(m * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f));
    }
  }
  for (const Object* child : o.children()) boxCorners(*child, out);
}

// What the player must see of each point: its bins, or the drop-off's hopper.
struct Goal {
  Object* zone;
  Object* shown;
};

std::vector<Goal> everyGoal(Object* (*find)(const char*)) {
  std::vector<Goal> goals;
  for (Object* level : find("Levels")->children()) {
    for (Object* point : level->children()) goals.push_back({point, point->child("Cans")});
  }
  Object* dropOff = find("DropOff");
  goals.push_back({dropOff, dropOff->child("Hopper")});
  return goals;
}

// Where a truck stopped in the bay stands, heading along it (the zone's +z):
// its back on the bay's back line, in the middle, its front on the stop line.
std::vector<float> stopsInBay(const Object& zone) {
  constexpr float kHalfTruck = 3.5f;
  const Object* bay = zone.child("Cube");
  auto along = [&](const char* line) {
    const Object* o = bay ? bay->child(line) : nullptr;
    return o ? bay->transform().localPosition().z + o->transform().localPosition().z : NAN;
  };
  const float back = along("BayBack"), front = along("StopLine");
  return {back + kHalfTruck, 0.5f * (back + front), front - kHalfTruck};
}

// The screens a player may drive in: the usual window, the smallest, portrait, phones.
const Screen kDrivingScreens[] = {
    {1280, 720, InterfaceInput::kDesktopPixelsPerMm}, {800, 600, InterfaceInput::kDesktopPixelsPerMm},
    {720, 1280, InterfaceInput::kDesktopPixelsPerMm}, {600, 800, InterfaceInput::kDesktopPixelsPerMm},
    {2400, 1080, 16.0f},                              {1080, 2400, 16.0f},
};

TEST_F(DrivingOverlay, EveryPointsBinsShowClearOfTheControlsFromTheDefaultCamera) {
  ASSERT_NE(app_, nullptr);
  Engine& engine = app_->engine();
  CameraManager* cameras = nullptr;
  for (Component* c : engine.componentsOf(CameraManager::staticClass())) cameras = static_cast<CameraManager*>(c);
  ASSERT_NE(cameras, nullptr);
  Object* eye = cameras->driveCamera.get();
  ASSERT_NE(eye, nullptr);
  Camera* camera = eye->get<Camera>();
  ASSERT_NE(camera, nullptr);
  const ObjRef truck = cameras->target;
  const int view = cameras->currentView;
  Object* stand = engine.createObject("StoppedTruck");
  cameras->target = stand;
  cameras->currentView = 0;  // the view a level starts in

  const std::vector<Goal> goals = everyGoal(&find);
  ASSERT_EQ(goals.size(), 25u);  // 24 points and the drop-off
  for (const Goal& goal : goals) {
    ASSERT_NE(goal.shown, nullptr) << goal.zone->name();
    const std::vector<float> stops = stopsInBay(*goal.zone);
    ASSERT_LE(stops.front(), stops.back()) << goal.zone->name() << ": a bay shorter than the truck";
    for (float along : stops) {
      const Transform& zone = goal.zone->transform();
      stand->transform().setPosition(glm::vec3(zone.localToWorld() * glm::vec4(0.0f, 0.0f, along, 1.0f)));
      stand->transform().setRotation(zone.rotation());
      cameras->applyView();
      app_->frame(1.0 / 60);
      std::vector<glm::vec3> corners;
      boxCorners(*goal.shown, corners);
      ASSERT_FALSE(corners.empty()) << goal.zone->name();
      for (bool wheel : {false, true}) {
        showEverything(wheel);
        for (const Screen& s : kDrivingScreens) {
          const std::string at = goal.zone->name() + " stopped " + std::to_string(along) + " m on, " +
                                 std::to_string(s.w) + "x" + std::to_string(s.h) + (wheel ? " wheel" : " arrows");
          InterfaceInput ui;
          ui.setScreen({s.w, s.h}, s.pixelsPerMm);
          const UiLayout layout = ui.layout(engine);
          camera->aspect = static_cast<float>(s.w) / static_cast<float>(s.h);
          const glm::mat4 viewProj = camera->projectionMatrix() * camera->viewMatrix();
          Rect bins;
          bool inView = true;
          for (glm::vec3 p : corners) {
            const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
            if (clip.w <= 0.0f) {
              inView = false;
              break;
            }
            const glm::vec2 onCanvas = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * layout.canvasSize;
            bins.min = glm::min(bins.min, onCanvas);
            bins.max = glm::max(bins.max, onCanvas);
          }
          ASSERT_TRUE(inView) << at << ": the bins are behind the camera";
          EXPECT_TRUE(bins.min.x >= 0.0f && bins.min.y >= 0.0f && bins.max.x <= layout.canvasSize.x &&
                      bins.max.y <= layout.canvasSize.y)
              << at << ": the bins leave the screen [" << bins.min.x << "," << bins.min.y << " .. " << bins.max.x
              << "," << bins.max.y << "]";
          const int overlay = layout.find(find("KartCanvas"));
          ASSERT_GE(overlay, 0);
          for (int i = overlay; i < layout.nodes[overlay].end; ++i) {
            const UiNode& n = layout.nodes[i];
            const bool control = n.button || n.toggle || n.object == find("MiniMap");
            if (control && bins.overlaps(n.min, n.max)) {
              ADD_FAILURE() << at << ": the bins [" << bins.min.x << "," << bins.min.y << " .. " << bins.max.x << ","
                            << bins.max.y << "] lie under " << describe(n);
            }
          }
        }
      }
    }
  }
  cameras->target = truck;
  cameras->currentView = view;
  engine.destroy(stand);
}

}  // namespace
}  // namespace bd
