// The town's moving decorations (scenes/gameplay/decor.json) as the gameplay
// scene holds them: nothing of theirs can be driven into, nothing within a
// truck's height stands on a road, and every one of them moves.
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

TEST(DecorScene, DecorationsStayOffTheRoadsAndOutOfTheWayAndMove) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"NativeBridge","components":{"Constant":{"isTest":true}}}]})");
  ASSERT_NO_THROW(w.load(assetText("scenes/gameplay.json")));
  const RoadGraph roads = RoadGraph::parse(assetText("tables/roads.json"));
  // Road strips are 8 m wide; the truck with its mirrors and arm stands under 4 m.
  constexpr float kHalfRoad = 4.0f, kMargin = 0.5f, kClearHeight = 4.0f, kGroundRise = 0.012f;

  const nlohmann::json decor = nlohmann::json::parse(assetText("scenes/gameplay/decor.json"));
  ASSERT_FALSE(decor["objects"].empty());
  for (const auto& entry : decor["objects"]) {
    const std::string name = entry["name"];
    SCOPED_TRACE(name);
    Object* root = w.object(name);
    ASSERT_NE(root, nullptr);
    int movers = 0;
    eachBelow(*root, [&](Object& o) {
      // Only what hangs high over the road may be solid (the chase camera meets it, the truck never does).
      auto* renderer = o.get<MeshRenderer>();
      const bool overhead = renderer && [&] {
        Footprint f = footprint(o, *renderer);
        return f.lowest - kGroundRise * f.centre.z >= kClearHeight;
      }();
      if (!overhead) {
        EXPECT_EQ(o.get<Collider>(), nullptr) << o.name() << " could stop the truck or a walker";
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
