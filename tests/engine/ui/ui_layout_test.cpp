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

}  // namespace
}  // namespace bd
