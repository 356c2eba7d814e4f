// The whole gameplay scene, town included, loads, and the town's moving parts
// come with everything their components need; nothing of the town lies over
// a collection point's bay.
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "support/test_world.h"
#include "traffic/patrol_walker.h"
#include "traffic/pedestrian.h"
#include "traffic/traffic_car.h"

namespace bd {
namespace {

class TownScene : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(BINDAY_ASSET_DIR) + "/scenes/gameplay.json");
    std::stringstream s;
    s << in.rdbuf();
    // The native bridge comes with the first scene of a run.
    w.load(R"({"objects":[{"name":"NativeBridge","components":{"Constant":{"isTest":true}}}]})");
    ASSERT_NO_THROW(w.load(s.str()));
  }
  test::TestWorld w;
};

TEST_F(TownScene, TrafficCarsHaveLoopsWheelsAndTheirTenCompanions) {
  std::vector<waypoints*> cars = w.engine().findAll<waypoints>();
  ASSERT_EQ(cars.size(), 10u);
  std::set<std::string> names;
  for (waypoints* car : cars) {
    SCOPED_TRACE(car->object().name());
    names.insert(car->object().name());
    EXPECT_TRUE(car->object().compareTag("Traffic"));
    ASSERT_GE(car->target.size(), 4u);
    EXPECT_GE(car->waypoint, 0);
    EXPECT_LT(car->waypoint, static_cast<int>(car->target.size()));
    for (const ObjRef& t : car->target) {
      ASSERT_TRUE(t);
      EXPECT_TRUE(t->activeSelf());
      ASSERT_NE(t->get<Collider>(), nullptr);
      EXPECT_TRUE(t->get<Collider>()->isTrigger);
    }
    ASSERT_EQ(car->Wheelmesh.size(), 4u);
    for (const ObjRef& wheel : car->Wheelmesh) EXPECT_TRUE(wheel);
    for (const ObjRef* c : {&car->car1, &car->car2, &car->car3, &car->car4, &car->car5, &car->car7, &car->car8,
                            &car->car9, &car->car10, &car->car11}) {
      ASSERT_TRUE(*c);
      EXPECT_NE((*c)->get<waypoints>(), nullptr);
    }
    ASSERT_NE(car->object().get<Rigidbody>(), nullptr);
    EXPECT_FALSE(car->object().get<Rigidbody>()->useGravity);
    EXPECT_GE(car->speed, 4.0f);
    EXPECT_LE(car->speed, 7.0f);
  }
  EXPECT_EQ(names, (std::set<std::string>{"car1", "car2", "car3", "car4", "car5", "car7", "car8", "car9", "car10",
                                          "car11"}));
  w.frames(1);
  for (waypoints* car : cars) {
    EXPECT_NEAR(glm::length(car->object().get<Rigidbody>()->velocity), car->speed, 1e-3f) << car->object().name();
  }
}

TEST_F(TownScene, PedestriansAndWalkersHaveTheirRoutes) {
  std::vector<waypointstraffic*> people = w.engine().findAll<waypointstraffic>();
  EXPECT_GE(people.size(), 10u);
  for (waypointstraffic* p : people) {
    SCOPED_TRACE(p->object().name());
    EXPECT_TRUE(p->starttarget && p->target2 && p->target3 && p->target4);
    Animation* a = p->object().get<Animation>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->hasClip("Walk") && a->hasClip("Idle"));
  }
  std::vector<WayPoint*> walkers = w.engine().findAll<WayPoint>();
  EXPECT_GE(walkers.size(), 2u);
  for (WayPoint* walker : walkers) {
    EXPECT_NE(walker->object().get<CharacterController>(), nullptr);
    EXPECT_GE(walker->waypoint.size(), 2u);
    EXPECT_TRUE(walker->loop);
  }
  EXPECT_NE(w.engine().findFirst<Terrain>(), nullptr);
}

// A renderer's box in its own frame (every primitive fits its size; a plane is flat).
struct Block {
  const MeshRenderer* renderer;
  glm::mat4 toLocal;
  glm::vec3 half;
  glm::vec3 low, high;  // its box in the world, to skip the far ones quickly
};

Block blockOf(const MeshRenderer& r) {
  glm::vec3 half = 0.5f * glm::abs(r.size);
  if (r.mesh == "plane" || r.mesh == "quad") half.y = 0.0f;
  const glm::mat4& toWorld = r.transform().localToWorld();
  Block b{&r, glm::inverse(toWorld), half, glm::vec3(INFINITY), glm::vec3(-INFINITY)};
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 c((corner & 1 ? 1 : -1) * half.x, (corner & 2 ? 1 : -1) * half.y, (corner & 4 ? 1 : -1) * half.z);
    const glm::vec3 w(toWorld * glm::vec4(c, 1.0f));
    b.low = glm::min(b.low, w);
    b.high = glm::max(b.high, w);
  }
  return b;
}

bool within(const Object& o, const Object& ancestor) {
  for (const Object* at = &o; at; at = at->parent()) {
    if (at == &ancestor) return true;
  }
  return false;
}

// What of the town covers the top of a bay's surface (its paving, or its
// zone): anything whose top is above it and whose underside is lower than a
// truck's roof, over any of the surface's spots half a metre apart. The
// point's own parts (bins, lines, the film's truck) belong there.
std::string covering(const Object& surface, const Object& point, const std::vector<Block>& town) {
  constexpr float kTruckHeight = 3.5f;
  const MeshRenderer* r = surface.get<MeshRenderer>();
  if (!r) return surface.name() + " draws nothing";
  const Block own = blockOf(*r);
  std::vector<const Block*> near;
  for (const Block& b : town) {
    const bool overlaps = b.low.x < own.high.x && own.low.x < b.high.x && b.low.z < own.high.z &&
                          own.low.z < b.high.z && b.low.y < own.high.y + kTruckHeight && b.high.y > own.low.y;
    if (overlaps && b.renderer != r && !within(b.renderer->object(), point)) near.push_back(&b);
  }
  const glm::mat4& toWorld = r->transform().localToWorld();
  std::map<std::string, int> spots;
  const float inset = 0.03f;  // a neighbour that meets the edge does not cover it
  for (float x = -own.half.x + inset; x <= own.half.x - inset; x += 0.5f) {
    for (float z = -own.half.z + inset; z <= own.half.z - inset; z += 0.5f) {
      const glm::vec4 top = toWorld * glm::vec4(x, own.half.y, z, 1.0f);
      for (const Block* b : near) {
        const glm::vec3 p(b->toLocal * top);
        if (std::abs(p.x) < b->half.x && std::abs(p.z) < b->half.z && p.y < b->half.y &&
            p.y > -b->half.y - kTruckHeight) {
          ++spots[b->renderer->object().name()];
        }
      }
    }
  }
  std::string out;
  for (const auto& [name, n] : spots) out += " " + name + " (" + std::to_string(n) + " spots)";
  return out.empty() ? "" : surface.name() + " is covered by" + out;
}

TEST_F(TownScene, NothingOfTheTownCoversABaysPavingOrItsZone) {
  std::vector<Block> town;
  for (const MeshRenderer* r : w.engine().findAll<MeshRenderer>()) town.push_back(blockOf(*r));
  std::vector<Object*> points;
  for (Object* level : w.object("Levels")->children()) {
    for (Object* point : level->children()) points.push_back(point);
  }
  ASSERT_EQ(points.size(), 24u);
  points.push_back(w.object("DropOff"));
  for (Object* point : points) {
    SCOPED_TRACE(point->name());
    const Object* zone = point->child("Cube");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(covering(*zone, *point, town), "");
    // The depot's yard is its own floor; every other point pulls into a lay-by.
    if (point->name() == "DropOff") continue;
    const Object* paving = w.object("Bay" + point->name());
    ASSERT_NE(paving, nullptr);
    EXPECT_EQ(covering(*paving, *point, town), "");
  }
}

}  // namespace
}  // namespace bd
