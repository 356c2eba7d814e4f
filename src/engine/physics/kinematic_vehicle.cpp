#include "engine/physics/kinematic_vehicle.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/object.h"
#include "platform/physics.h"

namespace bd {

namespace {

// Axles stand this share of the Collider's length apart (a truck's wheelbase).
constexpr float kWheelbaseShare = 0.63f;
constexpr float kShortestWheelbase = 1.0f;

glm::vec3 flatForward(const Transform& t) {
  glm::vec3 f = t.forward();
  f.y = 0.0f;
  return glm::dot(f, f) > 1e-8f ? glm::normalize(f) : glm::vec3(0, 0, 1);
}

// A car without wheels or springs: it keeps its height, rolls along its
// heading at the speed the pedals give it and turns about a rear axle, like a
// bicycle. The basic backend then moves it by its Rigidbody's velocity.
class KinematicVehicle : public VehicleBody {
 public:
  KinematicVehicle(Object& owner, Rigidbody& body) : owner_(owner), body_(body) {
    float length = 7.0f;
    if (const Collider* c = owner.get<Collider>()) length = c->size.z;
    wheelbase_ = std::max(kShortestWheelbase, kWheelbaseShare * length);
  }

  bool current() const override { return carries(owner_, &body_); }
  float mass() const override { return std::max(body_.mass, 1e-3f); }
  float forwardSpeed() const override { return glm::dot(body_.velocity, flatForward(owner_.transform())); }

  void step(float dt, float engineForce, float brakeForce, float steerRadians) override {
    float v = forwardSpeed() + engineForce / mass() * dt;
    // The brakes slow it to a stop and no further.
    const float slowing = brakeForce / mass() * dt;
    v = v > 0.0f ? std::max(0.0f, v - slowing) : std::min(0.0f, v + slowing);
    Transform& t = owner_.transform();
    const float turn = v * std::tan(steerRadians) / wheelbase_ * dt;
    if (turn != 0.0f) t.setRotation(glm::angleAxis(turn, glm::vec3(0, 1, 0)) * t.rotation());
    body_.velocity = flatForward(t) * v;
  }

  static bool carries(const Object& owner, const Rigidbody* body) {
    return body && owner.get<Rigidbody>() == body && body->isActiveAndEnabled() && !body->isKinematic;
  }

 private:
  Object& owner_;
  Rigidbody& body_;
  float wheelbase_;
};

}  // namespace

std::unique_ptr<VehicleBody> makeKinematicVehicle(Object& object) {
  Rigidbody* body = object.get<Rigidbody>();
  if (!KinematicVehicle::carries(object, body)) return nullptr;
  return std::make_unique<KinematicVehicle>(object, *body);
}

}  // namespace bd
