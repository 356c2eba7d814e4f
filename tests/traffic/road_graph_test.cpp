// The road graph loader and the town laid out along it: a graph a driver can
// route through, collection points beside its roads, every level's chain
// drivable in its time, traffic and pedestrians clear of the zones.
#include "traffic/road_graph.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bd {
namespace {

using Json = nlohmann::json;

std::string readAsset(const std::string& path) {
  std::ifstream in(std::string(BINDAY_ASSET_DIR) + "/" + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Json sceneFile(const std::string& path) { return Json::parse(readAsset("scenes/" + path)); }

// The first object of that name anywhere in a scene file's tree.
const Json* findObject(const Json& nodes, const std::string& name) {
  for (const Json& n : nodes) {
    if (n.value("name", "") == name) return &n;
    if (n.contains("children")) {
      if (const Json* found = findObject(n["children"], name)) return found;
    }
  }
  return nullptr;
}

glm::vec3 positionOf(const Json& file, const std::string& name) {
  const Json* o = findObject(file["objects"], name);
  if (!o || !o->contains("position")) throw std::runtime_error("no position for " + name);
  const Json& p = (*o)["position"];
  return glm::vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
}

// A - B - C - D - A round a lopsided square (the way by A is the shorter), and
// a far E off D by a long road.
const char* kSquare = R"({"nodes": [
  {"id": "A", "position": [0, 0, 0]}, {"id": "B", "position": [100, 0, 0]},
  {"id": "C", "position": [100, 5, 150]}, {"id": "D", "position": [0, 0, 100]},
  {"id": "E", "position": [0, 0, 400]}, {"id": "Lonely", "position": [900, 0, 900]}],
 "edges": [{"from": "A", "to": "B"}, {"from": "B", "to": "C", "lanes": 1, "laneWidth": 3.5},
           {"from": "C", "to": "D"}, {"from": "D", "to": "A"}, {"from": "D", "to": "E"}]})";

TEST(RoadGraph, ParsesNodesEdgesAndWidths) {
  RoadGraph g = RoadGraph::parse(kSquare);
  ASSERT_EQ(g.nodes().size(), 6u);
  ASSERT_EQ(g.edges().size(), 5u);
  EXPECT_EQ(g.nodes()[g.find("C")].position, glm::vec3(100, 5, 150));
  const RoadEdge& bc = g.edges()[1];
  EXPECT_EQ(bc.lanes, 1);
  EXPECT_FLOAT_EQ(bc.laneWidth, 3.5f);
  EXPECT_FLOAT_EQ(bc.length, 150.0f);  // measured on the ground plane
  EXPECT_EQ(g.edges()[0].lanes, 2);    // defaults: two lanes of 4 m
  EXPECT_FLOAT_EQ(g.edges()[0].laneWidth, 4.0f);
  EXPECT_EQ(g.find("nowhere"), -1);
}

TEST(RoadGraph, RejectsBrokenTables) {
  struct Case {
    const char* what;
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"not JSON", "{", "road graph"},
      {"no edges", R"({"nodes": []})", "nodes"},
      {"twice", R"({"nodes": [{"id": "A", "position": [0,0,0]}, {"id": "A", "position": [1,0,0]}], "edges": []})",
       "listed twice"},
      {"bad position", R"({"nodes": [{"id": "A", "position": [0,0]}], "edges": []})", "3 numbers"},
      {"unknown end", R"({"nodes": [{"id": "A", "position": [0,0,0]}], "edges": [{"from": "A", "to": "B"}]})",
       "unknown node 'B'"},
      {"loop", R"({"nodes": [{"id": "A", "position": [0,0,0]}], "edges": [{"from": "A", "to": "A"}]})", "to itself"},
      {"no lanes",
       R"({"nodes": [{"id": "A", "position": [0,0,0]}, {"id": "B", "position": [1,0,0]}],
           "edges": [{"from": "A", "to": "B", "laneWidth": 0}]})",
       "positive width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      RoadGraph::parse(c.json);
      ADD_FAILURE() << "accepted";
    } catch (const RoadGraphError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(RoadGraph, ShortestPathTakesTheShorterWayRound) {
  RoadGraph g = RoadGraph::parse(kSquare);
  const int a = g.find("A"), b = g.find("B"), c = g.find("C"), d = g.find("D"), e = g.find("E");
  EXPECT_EQ(g.shortestPath(b, e), (std::vector<int>{b, a, d, e}));
  EXPECT_FLOAT_EQ(g.pathLength(g.shortestPath(b, e)), 500.0f);
  EXPECT_EQ(g.shortestPath(c, c), (std::vector<int>{c}));
  EXPECT_TRUE(g.shortestPath(a, g.find("Lonely")).empty());
  EXPECT_TRUE(g.shortestPath(a, 99).empty());
  EXPECT_FALSE(g.connected());
}

TEST(RoadGraph, RoutesBetweenTheNodesNearestToTwoPoints) {
  RoadGraph g = RoadGraph::parse(kSquare);
  EXPECT_EQ(g.nearestNode({95, 50, 140}), g.find("C"));  // height does not count
  EXPECT_EQ(g.route({-3, 0, 2}, {2, 0, 380}), (std::vector<int>{g.find("A"), g.find("D"), g.find("E")}));
  EXPECT_FLOAT_EQ(g.distanceToRoad({50, 0, 9}), 9.0f);
  EXPECT_FLOAT_EQ(g.distanceToRoad({-6, 0, 250}), 6.0f);
}

// ---------------------------------------------------------------- the town

class Town : public ::testing::Test {
 protected:
  Town()
      : graph(RoadGraph::parse(readAsset("tables/roads.json"))),
        points(sceneFile("gameplay/points.json")),
        world(sceneFile("gameplay/world.json")),
        town(sceneFile("gameplay/town.json")) {}

  std::vector<std::string> chain(int level) const {
    std::vector<std::string> names;
    for (int i = 1; findObject(points["objects"], pointName(level, i)); ++i) names.push_back(pointName(level, i));
    return names;
  }
  static std::string pointName(int level, int i) {
    return "L" + std::to_string(level) + "P" + std::to_string(i);
  }
  // Along the roads from a to b, with the short ways on and off them.
  float roadDistance(glm::vec3 a, glm::vec3 b) const {
    int na = graph.nearestNode(a), nb = graph.nearestNode(b);
    auto flat = [](glm::vec3 p, glm::vec3 q) { return glm::length(glm::vec2(p.x - q.x, p.z - q.z)); };
    std::vector<int> path = graph.shortestPath(na, nb);
    EXPECT_FALSE(path.empty());
    return flat(a, graph.nodes()[na].position) + graph.pathLength(path) + flat(graph.nodes()[nb].position, b);
  }
  // The collection zones and the drop-off as boxes on the ground: x0, z0, x1, z1.
  std::vector<glm::vec4> zones() const {
    std::vector<glm::vec4> out;
    for (int level = 1; level <= 8; ++level) {
      for (const std::string& n : chain(level)) {
        glm::vec3 p = positionOf(points, n);
        out.push_back({p.x - 5, p.z - 5, p.x + 5, p.z + 5});
      }
    }
    glm::vec3 d = positionOf(points, "DropOff");
    out.push_back({d.x - 7, d.z - 7, d.x + 7, d.z + 7});
    return out;
  }

  RoadGraph graph;
  Json points, world, town;
};

TEST_F(Town, RoadGraphIsOneConnectedNetwork) {
  EXPECT_GT(graph.nodes().size(), 25u);
  EXPECT_TRUE(graph.connected());
}

TEST_F(Town, EveryPointAndTheDropOffSitBesideARoad) {
  std::vector<std::string> names{"DropOff"};
  for (int level = 1; level <= 8; ++level) {
    for (const std::string& n : chain(level)) names.push_back(n);
  }
  ASSERT_EQ(names.size(), 25u);
  for (const std::string& n : names) {
    EXPECT_LE(graph.distanceToRoad(positionOf(points, n)), 10.0f) << n;
  }
  EXPECT_LE(graph.distanceToRoad(positionOf(world, "PlayerTruck")), 4.0f);
}

// Driving at 8 m/s on average, 15 s per pick-up (3 s wait, 11 s film, 1 s)
// and 13 s at the drop-off must leave at least 30% of each level's time.
TEST_F(Town, EveryLevelCanBeDrivenWithTimeToSpare) {
  const int limits[8] = {130, 160, 195, 210, 270, 160, 165, 155};
  const int chainLengths[8] = {1, 2, 3, 4, 5, 3, 3, 3};
  for (int level = 1; level <= 8; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    std::vector<std::string> names = chain(level);
    ASSERT_EQ(static_cast<int>(names.size()), chainLengths[level - 1]);
    std::vector<glm::vec3> stops{positionOf(world, "PlayerTruck")};
    for (const std::string& n : names) stops.push_back(positionOf(points, n));
    stops.push_back(positionOf(points, "DropOff"));
    float length = 0.0f;
    for (size_t i = 1; i < stops.size(); ++i) length += roadDistance(stops[i - 1], stops[i]);
    float seconds = length / 8.0f + 15.0f * names.size() + 13.0f;
    EXPECT_LT(seconds, 0.7f * limits[level - 1]) << length << " m";
  }
}

// A zone shows the pick-up button to any collider entering it, so the cars'
// loops stay in the lanes, clear of every zone by more than a car's half width.
TEST_F(Town, TrafficLoopsKeepOffTheZones) {
  const Json* cars = findObject(town["objects"], "TrafficCars");
  ASSERT_NE(cars, nullptr);
  ASSERT_EQ((*cars)["children"].size(), 10u);
  const std::vector<glm::vec4> boxes = zones();
  for (const Json& car : (*cars)["children"]) {
    const Json& targets = car["components"]["waypoints"]["target"];
    std::vector<glm::vec3> loop;
    for (const Json& t : targets) {
      std::string path = t.get<std::string>();
      loop.push_back(positionOf(town, path.substr(path.rfind('/') + 1)));
    }
    ASSERT_GE(loop.size(), 4u);
    for (size_t i = 0; i < loop.size(); ++i) {
      glm::vec3 a = loop[i], b = loop[(i + 1) % loop.size()];
      EXPECT_LE(graph.distanceToRoad(a), 4.0f) << car["name"] << " waypoint " << i;
      for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
        glm::vec3 p = glm::mix(a, b, t);
        for (const glm::vec4& z : boxes) {
          const float margin = 1.5f;
          bool inside = p.x > z.x - margin && p.x < z.z + margin && p.z > z.y - margin && p.z < z.w + margin;
          ASSERT_FALSE(inside) << car["name"] << " between waypoints " << i << " and " << i + 1;
        }
      }
    }
  }
}

TEST_F(Town, PedestrianRoutePointsInARowAreMoreThanSixMetresApart) {
  const Json* people = findObject(town["objects"], "Pedestrians");
  ASSERT_NE(people, nullptr);
  EXPECT_GE((*people)["children"].size(), 10u);
  for (const Json& p : (*people)["children"]) {
    const Json& w = p["components"]["waypointstraffic"];
    std::vector<glm::vec3> route;
    for (const char* key : {"starttarget", "target2", "target3", "target4"}) {
      std::string path = w[key].get<std::string>();
      route.push_back(positionOf(town, path.substr(path.rfind('/') + 1)));
    }
    for (size_t i = 0; i < route.size(); ++i) {
      EXPECT_GT(glm::length(route[i] - route[(i + 1) % route.size()]), 6.0f) << p["name"] << " point " << i;
    }
  }
}

}  // namespace
}  // namespace bd
