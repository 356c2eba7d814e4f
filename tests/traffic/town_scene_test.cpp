// The whole gameplay scene, town included, loads, and the town's moving parts
// come with everything their components need.
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/physics.h"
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

}  // namespace
}  // namespace bd
