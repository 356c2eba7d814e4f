// The town's moving decorations (scenes/gameplay/decor.json) as the gameplay
// scene holds them: nothing within a truck's height stands on a road, only
// their still parts are solid and none of those in a walker's way, and every
// one of them moves.
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "effects/small_animators.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "support/test_world.h"
#include "traffic/patrol_walker.h"
#include "traffic/road_graph.h"

namespace bd {
namespace {

std::string assetText(const std::string& path) {
  std::ifstream in(std::string(BINDAY_ASSET_DIR) + "/" + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void eachBelow(Object& root, const std::function<void(Object&)>& visit) {
  visit(root);
  for (Object* child : root.children()) eachBelow(*child, visit);
}

// Where a part can be: around its own middle, or for a part that turns, all
// round the pivot it turns about.
struct Footprint {
  glm::vec3 centre;
  float reach;   // horizontal, from the centre
  float lowest;  // world height
};

Object* turningPivot(Object& o) {
  for (Object* p = &o; p; p = p->parent()) {
    if (p->get<RotateBehaviour>() || p->get<LookAtCameraBehaviour>()) return p;
  }
  return nullptr;
}

Footprint footprint(Object& o, const MeshRenderer& renderer) {
  const glm::mat4& toWorld = o.transform().localToWorld();
  const glm::vec3 half = 0.5f * renderer.size;
  Footprint f{o.transform().position(), 0.0f, 1e9f};
  std::vector<glm::vec3> corners;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    corners.push_back(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
  }
  if (Object* pivot = turningPivot(o)) f.centre = pivot->transform().position();
  for (const glm::vec3& c : corners) {
    if (turningPivot(o)) {
      // Any turn of the corner about the pivot: as far out and as low as it can swing.
      const float out = glm::length(c - f.centre);
      f.reach = std::max(f.reach, out);
      f.lowest = std::min(f.lowest, f.centre.y - out);
    } else {
      f.reach = std::max(f.reach, glm::length(glm::vec2(c.x - f.centre.x, c.z - f.centre.z)));
      f.lowest = std::min(f.lowest, c.y);
    }
  }
  return f;
}

float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 d = b - a;
  const float t = glm::dot(d, d) > 0.0f ? glm::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + t * d));
}

TEST(DecorScene, DecorationsStayOffTheRoadsAndOutOfTheWayAndMove) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"NativeBridge","components":{"Constant":{"isTest":true}}}]})");
  ASSERT_NO_THROW(w.load(assetText("scenes/gameplay.json")));
  const RoadGraph roads = RoadGraph::parse(assetText("tables/roads.json"));
  // Road strips are 8 m wide; the truck with its mirrors and arm stands under 4 m.
  constexpr float kHalfRoad = 4.0f, kMargin = 0.5f, kClearHeight = 4.0f, kGroundRise = 0.012f;

  // The park wardens' beats, leg by leg.
  constexpr float kClearOfBeat = 1.5f;
  std::vector<std::pair<glm::vec2, glm::vec2>> beats;
  for (WayPoint* walker : w.engine().findAll<WayPoint>()) {
    const std::vector<ObjRef>& points = walker->waypoint;
    for (size_t i = 0; i < points.size(); ++i) {
      const glm::vec3 a = points[i]->transform().position();
      const glm::vec3 b = points[(i + 1) % points.size()]->transform().position();
      beats.emplace_back(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    }
  }
  ASSERT_FALSE(beats.empty());
  const nlohmann::json decor = nlohmann::json::parse(assetText("scenes/gameplay/decor.json"));
  ASSERT_FALSE(decor["objects"].empty());
  for (const auto& entry : decor["objects"]) {
    const std::string name = entry["name"];
    SCOPED_TRACE(name);
    Object* root = w.object(name);
    ASSERT_NE(root, nullptr);
    int movers = 0;
    eachBelow(*root, [&](Object& o) {
      // Masts and posts are solid, so the truck bumps into them; what turns is not, and
      // nothing solid stands on a park warden's beat.
      auto* renderer = o.get<MeshRenderer>();
      if (o.get<Collider>()) {
        EXPECT_EQ(turningPivot(o), nullptr) << o.name() << " turns, yet would stop what meets it";
        const glm::vec3 at = o.transform().position();
        for (const auto& [a, b] : beats) {
          EXPECT_GE(distanceToSegment(glm::vec2(at.x, at.z), a, b), kClearOfBeat)
              << o.name() << " stands in a walker's way";
        }
      }
      if (o.get<RotateBehaviour>() || o.get<LookAtCameraBehaviour>()) ++movers;
      if (auto* scroll = o.get<ScrollBehaviour>()) {
        ++movers;
        ASSERT_NE(renderer, nullptr) << o.name();
        const MaterialPtr m = renderer->material(static_cast<size_t>(scroll->materialIndex));
        ASSERT_NE(m, nullptr) << o.name();
        EXPECT_TRUE(w.engine().resources().locate(m->getTexture(scroll->textureName))) << o.name();
      }
      if (!renderer) return;
      Footprint f = footprint(o, *renderer);
      if (f.lowest - kGroundRise * f.centre.z >= kClearHeight) return;
      EXPECT_GE(roads.distanceToRoad(f.centre) - f.reach, kHalfRoad + kMargin)
          << o.name() << " at " << f.centre.x << ", " << f.centre.y << ", " << f.centre.z;
    });
    EXPECT_GE(movers, 1) << "a decoration of this file moves on its own";
  }
}

}  // namespace
}  // namespace bd
