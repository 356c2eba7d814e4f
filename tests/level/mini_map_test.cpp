#include "level/mini_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/ui/ui_layout.h"
#include "platform/prefs.h"
#include "platform/transform.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The town's road table spans x -120..120 and z -90..162; with a 12 m border
// the map of 264 x 276 metres is drawn over 200 x 200 units less the 14-unit
// inset that keeps the truck's picture inside the panel: the truck at (0, 36)
// stands in the middle, level 1's target on the south-west corner.
std::string mapScene(const std::string& roads = "tables/roads.json", const std::string& icon = "") {
  return R"({"objects":[
    {"name":"Truck","position":[0,0,36]},
    {"name":"L1Target","position":[-132,0,-102]},
    {"name":"DropOff","position":[132,0,174]},
    {"name":"Guide","components":{"LookAtBehaviour":{"Target15":"L1Target","Target25":"DropOff"}}},
    {"name":"Map","components":{"RectTransform":{"sizeDelta":[200,200]},
      "MiniMap":{"guide":"Guide","truck":"Truck","roads":")" + roads + R"(","truckIcon":")" + icon + R"("}}}]})";
}

class MapWorld : public test::TestWorld {
 public:
  explicit MapWorld(const std::string& roads = "tables/roads.json", const std::string& icon = "") {
    load(mapScene(roads, icon));
    frames(1);
  }
  Object& map() { return *object("Map"); }
  int count(const std::string& name) {
    int n = 0;
    for (Object* child : map().children()) n += child->name() == name;
    return n;
  }
  Object* child(const std::string& name) {
    for (Object* c : map().children()) {
      if (c->name() == name) return c;
    }
    return nullptr;
  }
  glm::vec2 at(const std::string& name) { return child(name)->get<RectTransform>()->anchoredPosition; }
};

TEST(MiniMap, DrawsEveryRoadAndTheTruckWhereItStands) {
  MapWorld w;
  EXPECT_EQ(w.count("Road"), 81);  // the table's edges
  EXPECT_NEAR(w.at("Truck").x, 100.0f, 0.01f);
  EXPECT_NEAR(w.at("Truck").y, 100.0f, 0.01f);
  // A road along z is tall and narrow on the map.
  bool northSouth = false;
  for (Object* c : w.map().children()) {
    if (c->name() != "Road") continue;
    const glm::vec2 s = c->get<RectTransform>()->sizeDelta;
    northSouth = northSouth || s.y > 3.0f * s.x;
  }
  EXPECT_TRUE(northSouth);
  w.object("Truck")->transform().setPosition({132, 0, 174});
  w.frames(1);
  EXPECT_NEAR(w.at("Truck").x, 186.0f, 0.01f);
  EXPECT_NEAR(w.at("Truck").y, 186.0f, 0.01f);
}

TEST(MiniMap, TheGoalsDotFollowsTheGuidesMarkersAndHidesWithoutOne) {
  MapWorld w;
  EXPECT_FALSE(w.child("Target")->activeSelf());
  w.prefs().setInt("lastpoint", 1);
  w.frames(1);
  EXPECT_TRUE(w.child("Target")->activeSelf());
  EXPECT_NEAR(w.at("Target").x, 186.0f, 0.01f);
  // An earlier marker wins, as it does for the arrow.
  w.prefs().setInt("level1 is active", 1);
  w.frames(1);
  EXPECT_NEAR(w.at("Target").x, 14.0f, 0.01f);
  EXPECT_NEAR(w.at("Target").y, 14.0f, 0.01f);
  w.prefs().setInt("level1 is active", 0);
  w.prefs().setInt("lastpoint", 0);
  w.frames(1);
  EXPECT_FALSE(w.child("Target")->activeSelf());
}

TEST(MiniMap, TheTrucksPictureTurnsTheWayTheTruckHeads) {
  MapWorld w("tables/roads.json", "pictures/ui/next");
  ASSERT_TRUE(w.child("Truck")->get<Image>()->sprite);
  struct Heading {
    float yawDegrees;  // the truck's turn about the up axis
    float mapDegrees;  // its picture's turn on the map, counter-clockwise from +x
  };
  for (const Heading h : {Heading{0, 90}, Heading{90, 0}, Heading{180, -90}, Heading{-90, 180}}) {
    w.object("Truck")->transform().setRotation(eulerDegrees({0, h.yawDegrees, 0}));
    w.frames(1);
    const UiLayout layout = layoutInterface(w.engine(), {1280, 720});
    const UiNode& marker = layout.nodes[layout.find(w.child("Truck"))];
    const float turned = std::remainder(glm::degrees(marker.angle) - h.mapDegrees, 360.0f);
    EXPECT_NEAR(turned, 0.0f, 0.5f) << "yaw " << h.yawDegrees;
    // It turns about its own middle, where it stands on the map.
    EXPECT_NEAR(marker.turnCentre.x, 0.5f * (marker.min.x + marker.max.x), 0.01f);
    EXPECT_NEAR(marker.turnCentre.y, 0.5f * (marker.min.y + marker.max.y), 0.01f);
  }
  // Without a picture the truck is a round dot, which has no way to face.
  MapWorld dot;
  EXPECT_FALSE(dot.child("Truck")->get<Image>()->sprite);
}

TEST(MiniMap, AMissingRoadTableLeavesAnEmptyMapAndSaysSo) {
  MapWorld w("tables/no_such_roads.json");
  EXPECT_EQ(w.map().children().size(), 0u);
  EXPECT_TRUE(w.log().contains("minimap: tables/no_such_roads.json is missing"));
  w.frames(2);
}

}  // namespace
}  // namespace bd
