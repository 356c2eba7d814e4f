#pragma once
// The truck's raycast vehicle on Bullet: four wheels on springs under an
// object's dynamic body, the front pair steering and the rear pair driving.
// The object's origin rides at the ground; the wheels stand at the corners of
// its Collider. Only this and the physics backend include Bullet.
#include <memory>

class btRigidBody;

namespace bd {

class BulletPhysics;
class Object;

class BulletVehicle {
 public:
  BulletVehicle(BulletPhysics& physics, btRigidBody& chassis, const Object& owner);
  ~BulletVehicle();
  BulletVehicle(const BulletVehicle&) = delete;
  BulletVehicle& operator=(const BulletVehicle&) = delete;

  // Whether a body can carry wheels: a dynamic one, not a static or following one.
  static bool canCarry(const btRigidBody& body);
  btRigidBody* chassis() const;
  float mass() const;
  // One physics step of dt, before Bullet steps: the springs, the tyres and
  // the drive. Forces in newtons for the whole truck; steer in radians,
  // positive to the right.
  void step(float dt, float engineForce, float brakeForce, float steerRadians);
  // Velocity along the chassis' heading, m/s; negative when reversing.
  float forwardSpeed() const;
  int wheelsOnGround() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bd
