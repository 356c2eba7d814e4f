// What stands on the town's pavements stops the truck: each solid prop, as the
// town's own prefabs make it, set in the truck's way on flat ground and
// driven into at full throttle on the Bullet backend.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/vehicle.h"
#include "support/bullet_world.h"
#include "support/truck_scene.h"

namespace bd {
namespace {

constexpr float kPropAhead = 14.0f;  // the prop's distance ahead of the truck's middle
constexpr float kHalfLength = 3.5f;  // the truck's collider, middle to bumper

struct Case {
  const char* prefab;  // empty: nothing in the way
  float yaw;
  float lift = 0.0f;  // its origin above the ground, as the town places it
};
void PrintTo(const Case& c, std::ostream* os) { *os << (*c.prefab ? c.prefab : "nothing"); }

class DrivenIntoAProp : public ::testing::TestWithParam<Case> {};

TEST_P(DrivenIntoAProp, TheTruckStopsAtItUpright) {
  const Case& c = GetParam();
  test::BulletWorld w;
  std::string prop;
  if (*c.prefab) {
    prop = std::string(R"(,{"prefab":")") + c.prefab + R"(","name":"Prop","position":[0,)" + std::to_string(c.lift) +
           "," + std::to_string(kPropAhead) + R"(],"rotation":[0,)" + std::to_string(c.yaw) + ",0]}";
  }
  // The town's objects come along empty: only its prefabs are wanted here.
  w.load(R"({"include":[{"file":"gameplay/town.json","keep":[]}],"objects":[
    {"name":"Ground","position":[0,-0.5,0],"components":{"Collider":{"size":[400,1,400]}}},)" +
         test::truckScene() + prop + "]}");
  w.frames(60);  // settles on its springs
  Object* truck = w.object("Truck");
  auto* vc = truck->get<VehicleController>();
  vc->autopilot = true;
  vc->throttle = 1.0f;
  w.frames(8 * 60);
  const glm::vec3 at = truck->transform().position();
  if (!*c.prefab) {
    // With nothing there the same run goes well past where a prop would stand.
    EXPECT_GT(at.z, kPropAhead + 20.0f);
    return;
  }
  EXPECT_LT(at.z + kHalfLength, kPropAhead + 0.5f) << "the truck went through the " << c.prefab;
  EXPECT_GT(at.z + kHalfLength, kPropAhead - 2.0f) << "the truck stopped short of the " << c.prefab;
  EXPECT_LT(vc->speedKmh, 3.0f);
  EXPECT_GT(truck->transform().up().y, 0.95f);
}

INSTANTIATE_TEST_SUITE_P(Town, DrivenIntoAProp,
                         ::testing::Values(Case{"", 0}, Case{"Lamp", -90}, Case{"Bench", 180}, Case{"LitterBin", 0},
                                           Case{"Hydrant", 90}, Case{"StreetTree", 0}, Case{"ParkedRed", 90, 0.7f}),
                         [](const auto& tested) {
                           return std::string(*tested.param.prefab ? tested.param.prefab : "Nothing");
                         });

}  // namespace
}  // namespace bd
