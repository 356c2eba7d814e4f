#pragma once
// The truck's raycast vehicle on Bullet: four wheels on springs under an
// object's dynamic body, the front pair steering and the rear pair driving.
// The object's origin rides at the ground; the wheels stand at the corners of
// its Collider. Only this and the physics backend include Bullet.
#include <memory>

#include "platform/physics.h"

class btRigidBody;

namespace bd {

class BulletPhysics;
class Object;

class BulletVehicle : public VehicleBody {
 public:
  BulletVehicle(BulletPhysics& physics, btRigidBody& chassis, const Object& owner);
  ~BulletVehicle() override;
  BulletVehicle(const BulletVehicle&) = delete;
  BulletVehicle& operator=(const BulletVehicle&) = delete;

  // Whether a body can carry wheels: a dynamic one, not a static or following one.
  static bool canCarry(const btRigidBody& body);
  // Still on the body the object has in the world.
  bool current() const override;
  float mass() const override;
  // The springs, the tyres and the drive, before Bullet steps.
  void step(float dt, float engineForce, float brakeForce, float steerRadians) override;
  float forwardSpeed() const override;
  int wheelsOnGround() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bd
