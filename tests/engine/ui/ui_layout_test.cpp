// Which widget trees the layout meets, and in what order: the order is the
// drawing order and the order taps are tried in, so a canvas found deep in
// the town must still stand where a walk of the whole scene would put it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_layout.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

const char* kScene = R"({"objects": [
  {"name": "First", "components": {"RectTransform": {"sizeDelta": [10, 10]}, "Image": {}}},
  {"name": "Town", "children": [
    {"name": "Block", "children": [{"name": "InTown", "components": {"RectTransform": {"sizeDelta": [10, 10]}, "Image": {}}}]},
    {"name": "Shut", "active": false, "children": [{"name": "UnderShut", "components": {"RectTransform": {"sizeDelta": [10, 10]}, "Image": {}}}]}]},
  {"name": "Hud", "components": {"RectTransform": {"sizeDelta": [100, 100]}}, "children": [
    {"name": "Holder", "children": [{"name": "InHudHolder", "components": {"RectTransform": {"sizeDelta": [10, 10]}, "Image": {}}}]},
    {"name": "HudChild", "components": {"RectTransform": {"sizeDelta": [10, 10]}, "Image": {}}}]},
  {"name": "Last", "components": {"RectTransform": {"sizeDelta": [10, 10]}, "Image": {}}}]})";

std::vector<std::string> namesInOrder(const UiLayout& layout) {
  std::vector<std::string> names;
  for (const UiNode& n : layout.nodes) names.push_back(n.object->name());
  return names;
}

TEST(UiLayoutTest, CanvasesAnywhereInTheSceneComeInSceneOrder) {
  test::TestWorld world;
  world.load(kScene);
  world.frames(1);
  const UiLayout layout = layoutInterface(world.engine(), {1280, 720});
  EXPECT_EQ(namesInOrder(layout),
            (std::vector<std::string>{"First", "InTown", "Hud", "InHudHolder", "HudChild", "Last"}));
  // The canvas under a plain child of the HUD still lies inside the HUD's range.
  const int hud = layout.find(world.object("Hud"));
  EXPECT_EQ(layout.nodes[hud].end, hud + 3);
  EXPECT_EQ(layout.nodes[layout.find(world.object("InHudHolder"))].parent, -1);
}

TEST(UiLayoutTest, OrderFollowsTheSceneAsItChanges) {
  test::TestWorld world;
  world.load(kScene);
  world.frames(1);
  // A block opened, one lifted out of the town, a canvas made after everything,
  // the HUD switched off and the first canvas destroyed.
  world.object("Shut")->setActive(true);
  world.object("Block")->setParent(nullptr);
  Object* made = world.engine().createObject("Made");
  made->addComponent<RectTransform>();
  world.object("Hud")->setActive(false);
  world.engine().destroy(world.object("First"));
  const UiLayout layout = layoutInterface(world.engine(), {1280, 720});
  EXPECT_EQ(namesInOrder(layout), (std::vector<std::string>{"UnderShut", "InTown", "Last", "Made"}));
}

// A row that takes the place of one that went away, and the card round it
// that closes up: the second place holds only while that row is hidden, and a
// size left at zero keeps the widget's own.
TEST(UiLayoutTest, AWidgetTakesItsSecondPlaceWhileItsRowIsHidden) {
  test::TestWorld world;
  world.load(R"({"objects": [{"name": "Canvas", "components": {"RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, "children": [
    {"name": "Offer", "components": {"RectTransform": {"anchoredPosition": [0, -20], "sizeDelta": [300, 90]}, "Image": {}}},
    {"name": "Card", "components": {"RectTransform": {"sizeDelta": [1000, 400], "whileHidden": "../Offer", "positionWhileHidden": [0, 60], "sizeWhileHidden": [1000, 300]}, "Image": {}}},
    {"name": "Nav", "components": {"RectTransform": {"anchoredPosition": [0, -140], "sizeDelta": [300, 90], "whileHidden": "../Offer", "positionWhileHidden": [0, -20]}, "Image": {}}}]}]})");
  world.frames(1);
  const auto rectOf = [&](const char* name) {
    const UiLayout layout = layoutInterface(world.engine(), {1280, 720});
    const UiNode& n = layout.nodes[layout.find(world.object(name))];
    return glm::vec4(n.min, n.max);
  };
  EXPECT_EQ(rectOf("Nav"), glm::vec4(490, 175, 790, 265));
  EXPECT_EQ(rectOf("Card"), glm::vec4(140, 160, 1140, 560));
  world.object("Offer")->setActive(false);
  EXPECT_EQ(rectOf("Nav"), glm::vec4(490, 295, 790, 385));
  EXPECT_EQ(rectOf("Card"), glm::vec4(140, 270, 1140, 570));
  world.object("Offer")->setActive(true);
  EXPECT_EQ(rectOf("Nav"), glm::vec4(490, 175, 790, 265));
}

}  // namespace
}  // namespace bd
