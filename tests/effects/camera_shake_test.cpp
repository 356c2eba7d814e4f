#include "effects/camera_shake.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/physics.h"
#include "platform/transform.h"
#include "platform/vehicle.h"
#include "support/test_world.h"

namespace bd {
namespace {

TEST(ShakeLeft, FullAtTheHitGoneAfterItsTime) {
  EXPECT_FLOAT_EQ(shakeLeft(0.0f, 0.5f), 1.0f);
  EXPECT_LT(shakeLeft(0.25f, 0.5f), 0.5f);
  EXPECT_GT(shakeLeft(0.25f, 0.5f), 0.0f);
  EXPECT_EQ(shakeLeft(0.5f, 0.5f), 0.0f);
  EXPECT_EQ(shakeLeft(3.0f, 0.5f), 0.0f);
  EXPECT_EQ(shakeLeft(0.1f, 0.0f), 0.0f);
}

// The driving camera after its manager, as the gameplay scene has them.
const char* kChase = R"({"objects":[
  {"name":"Truck","components":{"Rigidbody":{"mass":6000},"Collider":{"size":[2.6,2.6,7]},"VehicleController":{"autopilot":true}}},
  {"name":"Cam","components":{"Camera":{},"CameraManager":{"driveCamera":".","target":"Truck"},
    "CameraShake":{"target":"Truck"}}}]})";

// The camera's places over a drive that ends against a wall (the truck's
// velocity gone in one step), with the shake on or off.
std::vector<glm::vec3> driveIntoAWall(bool shaking, int* hits = nullptr) {
  test::TestWorld w;
  w.load(kChase);
  auto* shake = w.component<CameraShake>("Cam");
  shake->setEnabled(shaking);
  auto* drive = w.component<VehicleController>("Truck");
  drive->throttle = 1.0f;
  w.seconds(4.0);
  drive->throttle = 0.0f;
  drive->brake = 1.0f;
  w.seconds(2.0);  // a full stop on the brake is no hit
  if (hits) {
    EXPECT_EQ(shake->hits, 0);
  }
  drive->brake = 0.0f;
  w.object("Truck")->get<Rigidbody>()->velocity = glm::vec3(0, 0, 12);
  w.frames(1);
  w.object("Truck")->get<Rigidbody>()->velocity = glm::vec3(0.0f);
  std::vector<glm::vec3> places;
  for (int i = 0; i < 90; ++i) {
    w.frames(1);
    places.push_back(w.object("Cam")->transform().position());
  }
  if (hits) *hits = shake->hits;
  return places;
}

TEST(CameraShake, AHardHitShakesTheViewBrieflyBrakingDoesNot) {
  int hits = 0;
  const std::vector<glm::vec3> shaken = driveIntoAWall(true, &hits);
  const std::vector<glm::vec3> calm = driveIntoAWall(false);
  EXPECT_GE(hits, 1);
  float most = 0.0f;
  for (size_t i = 0; i < 15; ++i) most = std::max(most, glm::distance(shaken[i], calm[i]));
  EXPECT_GT(most, 0.03f);
  EXPECT_LT(most, 0.6f);
  // Gone within a second, and never built up: the manager's view again.
  EXPECT_LT(glm::distance(shaken.back(), calm.back()), 1e-4f);
}

TEST(CameraShake, AWeakerKnockDoesNotCutAStrongShakeShort) {
  test::TestWorld w;
  w.load(kChase);
  auto* shake = w.component<CameraShake>("Cam");
  shake->shake(0.3f);
  w.frames(3);
  const float strong = shake->offset;
  shake->shake(0.05f);
  w.frames(1);
  EXPECT_GT(shake->offset, 0.05f);
  EXPECT_LT(shake->offset, strong);
}

}  // namespace
}  // namespace bd
