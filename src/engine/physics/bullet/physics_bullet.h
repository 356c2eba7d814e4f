#pragma once
// The physics backend on Bullet. Every active Collider, CharacterController
// and Terrain is a Bullet collision object:
//
//   - a Collider without a Rigidbody is static, unless an ancestor carries a
//     Rigidbody: then it follows its transform (a part of that body); a
//     static one that the game moves follows its transform from then on;
//   - a Collider with a kinematic Rigidbody follows its transform;
//   - a Collider with a Rigidbody that is neither kinematic nor under gravity
//     is driven: each step it moves by its velocity (traffic cars), pushes
//     dynamic bodies and is never pushed itself;
//   - a Collider with a Rigidbody under gravity is dynamic: it falls, collides
//     and is pushed; a velocity the game sets is applied at the next step and
//     the velocity Bullet computes is written back;
//   - a CharacterController is a capsule from its object's position (the feet)
//     up to its height, following its transform; moveCharacter sweeps it;
//   - a Terrain is a static heightfield centred on its object, its size across,
//     matching sampleHeight, so bodies and wheels can rest on it.
//
// Trigger contacts are reported once when they begin and once when they end,
// to every component of both objects, lower instance id first; a contact also
// ends when one side leaves the world (deactivated; a destroyed side hears
// nothing). Static colliders never touch each other. One step() is one Bullet
// step of exactly dt, so equal inputs give equal results.
//
// Only this backend sees Bullet: the header names Bullet's classes without
// including them.
#include <memory>

#include "platform/physics.h"

class btDiscreteDynamicsWorld;
class btRigidBody;
struct btVehicleRaycaster;

namespace bd {

class Object;

class BulletPhysics : public PhysicsWorld {
 public:
  BulletPhysics();
  ~BulletPhysics() override;

  void step(Engine& engine, float dt) override;
  // Sweeps the mover's capsule (lifted by a small step height, so kerbs do not
  // catch it) against solid colliders and slides along what it hits.
  glm::vec3 moveCharacter(CharacterController& mover, glm::vec3 delta) override;
  float terrainHeight(Engine& engine, glm::vec3 point) override;
  std::optional<RayHit> castRay(Engine& engine, glm::vec3 from, glm::vec3 to) override;
  // The truck's raycast vehicle (vehicle_bullet.h) on the object's dynamic body.
  std::unique_ptr<VehicleBody> makeVehicle(Object& object) override;

  // For the parts of this backend built on Bullet itself.
  btDiscreteDynamicsWorld& dynamicsWorld();
  // The body of an object's Collider (or CharacterController, or Terrain);
  // null while it is not in the world. It stays the same body while the object
  // stays active and the collider keeps its shape and kind.
  btRigidBody* bodyOf(const Object& object);
  // The rays of a vehicle's wheels: they find the closest solid surface,
  // passing through triggers (zones) and the vehicle's own parts.
  std::unique_ptr<btVehicleRaycaster> wheelRaycaster(const Object& vehicle);
  // Collision objects in the world.
  int objectCount() const;

  struct Impl;  // the backend's own parts, shared by its files (physics_bullet_parts.h)

 private:
  std::unique_ptr<Impl> impl_;
};

std::unique_ptr<PhysicsWorld> makeBulletPhysics();

}  // namespace bd
