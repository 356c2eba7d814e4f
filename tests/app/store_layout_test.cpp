// The store as a player meets it, laid out at every window from 800x600 to
// 3840x2160 and in portrait: the truck on show and the stand it turns on lie
// on the screen clear of every button, plate and text, for a truck owned and
// for one still to buy; in the paint shop the same for its truck once it has
// driven onto its stand. No two buttons that show together overlap, and none
// leaves the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "frontend/select_car.h"
#include "platform/engine.h"
#include "platform/scenes.h"
#include "platform/widgets.h"
#include "app/screen_sizes.h"

namespace bd {
namespace {

using layout_test::kScreens;
using layout_test::Rect;
using layout_test::Screen;

class StoreLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app_ = layout_test::newGame();
    ASSERT_TRUE(app_->launch()) << app_->failure();
    for (int i = 0; i < 10 && app_->engine().scenes().activeName() != "store"; ++i) {
      app_->engine().scenes().load("store");
      app_->frame(1.0 / 60);
    }
    for (int i = 0; i < 3; ++i) app_->frame(1.0 / 60);
    ASSERT_EQ(app_->engine().scenes().activeName(), "store");
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  // An object by its path from a root, shown or not.
  static Object* find(const std::string& path) {
    Object* at = nullptr;
    size_t from = 0;
    while (from <= path.size()) {
      const size_t slash = std::min(path.find('/', from), path.size());
      const std::string name = path.substr(from, slash - from);
      if (!at) {
        for (Object* root : app_->engine().roots()) {
          if (root->name() == name) at = root;
        }
      } else {
        at = at->child(name);
      }
      if (!at) return nullptr;
      from = slash + 1;
    }
    return at;
  }

  // Every widget under the panels a player sees (the coin bar and the screen's
  // own panel) must keep off the set's shown parts at every screen size.
  static void expectClear(const char* panelPath, const char* cameraPath, const std::vector<const char*>& shownPaths,
                          const std::string& state) {
    Object* panel = find(panelPath);
    Object* eye = find(cameraPath);
    ASSERT_NE(panel, nullptr) << panelPath;
    ASSERT_NE(eye, nullptr) << cameraPath;
    Camera* camera = eye->get<Camera>();
    ASSERT_NE(camera, nullptr);
    std::vector<glm::vec3> points;
    for (const char* path : shownPaths) {
      Object* o = find(path);
      ASSERT_NE(o, nullptr) << path;
      layout_test::outlinePoints(*o, points);
    }
    ASSERT_FALSE(points.empty());
    for (const Screen& s : kScreens) {
      const std::string at = state + ", " + s.name();
      InterfaceInput ui;
      ui.setScreen({s.w, s.h}, s.pixelsPerMm);
      const UiLayout layout = ui.layout(app_->engine());
      camera->aspect = static_cast<float>(s.w) / static_cast<float>(s.h);
      bool inView = false;
      const Rect truck = layout_test::onCanvas(points, camera->projectionMatrix() * camera->viewMatrix(),
                                               layout.canvasSize, inView);
      ASSERT_TRUE(inView) << at << ": the truck is behind the camera";
      EXPECT_TRUE(truck.min.x >= 0.0f && truck.min.y >= 0.0f && truck.max.x <= layout.canvasSize.x &&
                  truck.max.y <= layout.canvasSize.y)
          << at << ": the truck leaves the screen " << describe(truck);
      // Framed large: at least half the reference canvas's height, or in a
      // portrait screen half its width.
      EXPECT_GE(std::max((truck.max.y - truck.min.y) / kReferenceHeight, (truck.max.x - truck.min.x) / kReferenceWidth),
                0.5f)
          << at << ": the truck is small on the screen " << describe(truck);

      std::vector<int> widgets;
      for (const char* root : {"Canvas/Coin Bar", panelPath}) {
        const int top = layout.find(find(root));
        ASSERT_GE(top, 0) << at << ": " << root << " is not laid out";
        for (int i = top; i < layout.nodes[top].end; ++i) {
          const UiNode& n = layout.nodes[i];
          if (n.image || n.text || n.button) widgets.push_back(i);
        }
      }
      for (size_t a = 0; a < widgets.size(); ++a) {
        const UiNode& p = layout.nodes[widgets[a]];
        if (truck.overlaps(p.min, p.max)) {
          ADD_FAILURE() << at << ": " << describe(p) << " lies over the truck " << describe(truck);
        }
        if (!p.button) continue;
        EXPECT_TRUE(p.min.x >= -0.5f && p.min.y >= -0.5f && p.max.x <= layout.canvasSize.x + 0.5f &&
                    p.max.y <= layout.canvasSize.y + 0.5f)
            << at << ": " << describe(p) << " leaves the screen";
        for (size_t b = a + 1; b < widgets.size(); ++b) {
          const UiNode& q = layout.nodes[widgets[b]];
          if (!q.button || layout.inside(widgets[b], widgets[a])) continue;
          const bool overlap = p.min.x < q.max.x && q.min.x < p.max.x && p.min.y < q.max.y && q.min.y < p.max.y;
          EXPECT_FALSE(overlap) << at << ": " << describe(p) << " overlaps " << describe(q);
        }
      }
    }
  }

  static std::string describe(const Rect& r) {
    return "[" + std::to_string(r.min.x) + "," + std::to_string(r.min.y) + " .. " + std::to_string(r.max.x) + "," +
           std::to_string(r.max.y) + "]";
  }
  static std::string describe(const UiNode& n) {
    return n.object->name() + " [" + std::to_string(n.min.x) + "," + std::to_string(n.min.y) + " .. " +
           std::to_string(n.max.x) + "," + std::to_string(n.max.y) + "]";
  }

  static GameApp* app_;
};
GameApp* StoreLayout::app_ = nullptr;

const std::vector<const char*> kDisplay = {"Garage/Display Truck", "Garage/Turntable"};

TEST_F(StoreLayout, TheTruckOnShowIsClearOfEveryWidgetWhetherOwnedOrForSale) {
  ASSERT_NE(app_, nullptr);
  SelectCar* store = find("Store")->get<SelectCar>();
  ASSERT_NE(store, nullptr);
  // Where videos can be shown the video buttons show as well.
  for (bool videos : {false, true}) {
    for (int truck : {0, 1}) {
      store->curSelectNum = truck;
      store->updateUi();
      if (videos) {
        store->rewardBtn->setActive(truck != 0);
        store->getCoinBtn->setActive(true);
      }
      ASSERT_EQ(store->selectBtn->activeSelf(), truck == 0);
      const std::string state = std::string(truck == 0 ? "owned" : "for sale") + (videos ? " with videos" : "");
      expectClear("Canvas/Truck Store Panel", "Garage/Camera", kDisplay, state);
    }
  }
  store->getCoinBtn->setActive(false);
  store->curSelectNum = 0;
  store->updateUi();
}

TEST_F(StoreLayout, ThePaintShopsTruckOnItsStandIsClearOfEveryWidget) {
  ASSERT_NE(app_, nullptr);
  find("Canvas/Truck Store Panel")->setActive(false);
  find("Garage")->setActive(false);
  find("Canvas/Paint Shop Panel")->setActive(true);
  find("Showroom")->setActive(true);
  // The truck drives in and the buttons come up 4.5 s after the shop opens.
  for (int i = 0; i < 5 * 60; ++i) app_->frame(1.0 / 60);
  ASSERT_TRUE(find("Canvas/Paint Shop Panel/Select Button")->activeSelf());
  expectClear("Canvas/Paint Shop Panel", "Showroom/Camera", {"Showroom/Show Truck", "Showroom/Show Stand"}, "paint shop");
}

}  // namespace
}  // namespace bd
