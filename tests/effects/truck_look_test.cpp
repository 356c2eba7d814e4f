#include "effects/truck_look.h"

#include <gtest/gtest.h>

#include "platform/render.h"
#include "platform/transform.h"
#include "platform/vehicle.h"
#include "support/test_world.h"

namespace bd {
namespace {

struct LampCase {
  float speed, throttle, brake;
  bool brakeLamp, reverseLamp;
};

TEST(TruckLamps, FollowThePedalsAndTheWayTheTruckGoes) {
  const LampCase cases[] = {
      {10.0f, 1.0f, 0.0f, false, false},  // driving on
      {10.0f, 0.0f, 0.0f, false, false},  // coasting
      {10.0f, 0.0f, 1.0f, true, false},   // braking
      {10.0f, 1.0f, 1.0f, true, false},   // both pedals: the brake wins
      {0.3f, 0.0f, 1.0f, true, false},    // the last of a stop: still braking, not backing
      {0.0f, 0.0f, 1.0f, false, true},    // the brake at a standstill pulls back
      {-3.0f, 0.0f, 1.0f, false, true},   // reversing
      {-3.0f, 0.0f, 0.0f, false, true},   // rolling back
      {-3.0f, 1.0f, 0.0f, true, false},   // the throttle stops the reverse
      {0.0f, 0.0f, 0.0f, false, false},   // parked
  };
  for (const LampCase& c : cases) {
    const TruckLamps lamps = lampsFor(c.speed, c.throttle, c.brake);
    EXPECT_EQ(lamps.brake, c.brakeLamp) << c.speed << " " << c.throttle << " " << c.brake;
    EXPECT_EQ(lamps.reverse, c.reverseLamp) << c.speed << " " << c.throttle << " " << c.brake;
  }
}

TEST(WheelTurn, OneTurnPerCircumferenceEitherWay) {
  const float circumference = 2.0f * 3.14159265f * 0.5f;
  EXPECT_NEAR(wheelTurnDegrees(circumference, 1.0f, 0.5f), 360.0f, 1e-3f);
  EXPECT_NEAR(wheelTurnDegrees(-circumference, 0.5f, 0.5f), -180.0f, 1e-3f);
  EXPECT_EQ(wheelTurnDegrees(5.0f, 1.0f, 0.0f), 0.0f);
}

TEST(Lean, SettlesAtItsTargetWithoutRunningAway) {
  SpringLean spring;
  float most = 0.0f;
  for (int i = 0; i < 120; ++i) {
    spring.step(2.0f, 1.0f / 60.0f);
    most = std::max(most, spring.angle);
  }
  EXPECT_NEAR(spring.angle, 2.0f, 0.1f);
  EXPECT_GT(most, 2.0f);  // a small overshoot, as springs give
  EXPECT_LT(most, 2.6f);
  // The same at a slow frame rate.
  SpringLean slow;
  for (int i = 0; i < 10; ++i) slow.step(2.0f, 0.2f);
  EXPECT_NEAR(slow.angle, 2.0f, 0.1f);
}

TEST(Lean, OutOfTheTurnAndNoseDownOnBraking) {
  EXPECT_GT(leanTarget(4.0f, 0.0f).x, 0.0f);   // turning right: the top goes left (+ about the heading)
  EXPECT_LT(leanTarget(-4.0f, 0.0f).x, 0.0f);
  EXPECT_GT(leanTarget(0.0f, -7.0f).y, 0.0f);  // braking: the nose dips (+ about the right axis)
  EXPECT_LT(leanTarget(0.0f, 2.5f).y, 0.0f);
  EXPECT_LE(leanTarget(100.0f, -100.0f).x, 3.0f);  // a few degrees at most
  EXPECT_LE(leanTarget(100.0f, -100.0f).y, 2.0f);
}

// A truck on the built-in physics with the parts the look moves.
const char* kTruck = R"({"materials":{"Tail":{"shader":"Unlit/Color","_Color":[0.5,0,0,1]},
  "Rev":{"shader":"Standard","_Color":[0.7,0.7,0.7,1]}},"objects":[
  {"name":"Truck","components":{"Rigidbody":{"mass":6000},"Collider":{"size":[2.6,2.6,7]},
    "VehicleController":{"autopilot":true},
    "TruckLook":{"wheels":["./Wheels/Front","./Wheels/Back"],"steeredWheels":["./Wheels/Front"],
      "sprung":["./Body"],"brakeLamps":["./Body/Tail"],"reverseLamps":["./Body/Rev"],"steeringWheel":"./Body/Rim"}},
   "children":[
    {"name":"Wheels","children":[{"name":"Front","position":[1,0.5,2]},{"name":"Back","position":[1,0.5,-2]}]},
    {"name":"Body","position":[0,2,0],"children":[
      {"name":"Tail","components":{"MeshRenderer":{"materials":["Tail"]}}},
      {"name":"Rev","components":{"MeshRenderer":{"materials":["Rev"]}}},
      {"name":"Rim","rotation":[-40,0,0]}]}]}]})";

TEST(TruckLook, WheelsRollAndSteerLampsLightBodyLeansOnlyTheDrawnParts) {
  test::TestWorld w;
  w.load(kTruck);
  auto* drive = w.component<VehicleController>("Truck");
  auto* look = w.component<TruckLook>("Truck");
  Object* front = w.object("Front");
  Object* back = w.object("Back");
  Object* body = w.object("Body");
  drive->throttle = 1.0f;
  drive->steer = 1.0f;
  w.seconds(2.0);
  ASSERT_GT(drive->speed(), 2.0f);
  // The back wheel turns about its axle only; the front one is also steered right.
  const glm::vec3 backAxle = back->transform().localRotation() * glm::vec3(1, 0, 0);
  EXPECT_NEAR(backAxle.x, 1.0f, 1e-4f);
  EXPECT_GT(std::abs(look->wheelTurn), 1.0f);
  const glm::vec3 frontAxle = front->transform().localRotation() * glm::vec3(1, 0, 0);
  EXPECT_NEAR(glm::degrees(std::atan2(frontAxle.z, frontAxle.x)), -drive->steerDegrees, 0.5f);
  EXPECT_GT(drive->steerDegrees, 5.0f);
  EXPECT_EQ(front->transform().localPosition(), glm::vec3(1, 0.5f, 2));
  // The cab's wheel turns with the front wheels, its top to the right, about its own tilted axis.
  Object* rim = w.object("Rim");
  const glm::quat rimRest = glm::quat(glm::radians(glm::vec3(-40, 0, 0)));
  const glm::quat rimTurn = glm::inverse(rimRest) * rim->transform().localRotation();
  EXPECT_NEAR(glm::degrees(glm::angle(rimTurn)), drive->steerDegrees * look->steeringWheelRatio, 0.5f);
  EXPECT_GT((rim->transform().localRotation() * glm::vec3(0, 0, 1)).x, 0.1f);
  // Turning right, the body leans out of the turn.
  EXPECT_GT(look->roll, 0.2f);
  EXPECT_FALSE(look->braking);
  const glm::vec4 tailDim = w.component<MeshRenderer>("Tail")->material()->color();

  // Braking: the tail lamps brighten, the nose dips.
  drive->throttle = 0.0f;
  drive->steer = 0.0f;
  drive->brake = 1.0f;
  w.seconds(0.3);
  EXPECT_TRUE(look->braking);
  EXPECT_GT(look->pitch, 0.1f);
  EXPECT_GT(w.component<MeshRenderer>("Tail")->material()->color().x, tailDim.x);
  EXPECT_NE(body->transform().localPosition(), glm::vec3(0, 2, 0));

  // Held on the brake at a standstill, it reverses under the white lamps.
  w.seconds(3.0);
  EXPECT_LT(drive->speed(), 0.0f);
  EXPECT_TRUE(look->reversing);
  EXPECT_FALSE(look->braking);
  EXPECT_EQ(w.component<MeshRenderer>("Rev")->material()->shader(), "Unlit/Color");
  EXPECT_EQ(w.component<MeshRenderer>("Tail")->material()->color(), tailDim);

  // Switched off, every part and lamp is back as the scene made it.
  look->setEnabled(false);
  EXPECT_EQ(body->transform().localPosition(), glm::vec3(0, 2, 0));
  EXPECT_EQ(w.component<MeshRenderer>("Rev")->material()->shader(), "Standard");
  EXPECT_NEAR(front->transform().localRotation().w, 1.0f, 1e-6f);
  EXPECT_NEAR(glm::angle(glm::inverse(rimRest) * rim->transform().localRotation()), 0.0f, 1e-3f);
}

TEST(TruckLook, DrivesTheSameWithOrWithoutIt) {
  auto run = [](bool withLook) {
    test::TestWorld w;
    w.load(kTruck);
    w.component<TruckLook>("Truck")->setEnabled(withLook);
    auto* drive = w.component<VehicleController>("Truck");
    drive->throttle = 1.0f;
    drive->steer = 0.6f;
    w.seconds(3.0);
    drive->brake = 1.0f;
    w.seconds(1.0);
    return w.object("Truck")->transform().position();
  };
  EXPECT_EQ(run(true), run(false));
}

}  // namespace
}  // namespace bd
