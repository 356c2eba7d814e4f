#pragma once
// Physics as the game sees it: colliders (solid or trigger), bodies whose
// velocity a component sets, a collision-aware character mover, and the
// height of the active terrain. A backend steps the world on the fixed step
// and reports trigger contacts; game code never sees the backend.
#include <optional>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class Collider : public Component {
  BD_COMPONENT(Collider)
 public:
  static void describe(ClassBuilder<Collider>& c);
  std::string shape = "box";  // box, sphere, capsule
  glm::vec3 size{1.0f};       // box extents; sphere and capsule use x as diameter, y as height
  glm::vec3 center{0.0f};
  bool isTrigger = false;
};

class Rigidbody : public Component {
  BD_COMPONENT(Rigidbody)
 public:
  static void describe(ClassBuilder<Rigidbody>& c);
  glm::vec3 velocity{0.0f};
  bool isKinematic = false;
  bool useGravity = false;
  float mass = 1.0f;
};

class CharacterController : public Component {
  BD_COMPONENT(CharacterController)
 public:
  static void describe(ClassBuilder<CharacterController>& c);
  float radius = 0.4f;
  float height = 1.8f;
  // Moves by delta, stopping at solid colliders.
  void move(glm::vec3 delta);
};

// A gently sloped ground; the pedestrians keep their feet on the active one.
class Terrain : public Component {
  BD_COMPONENT(Terrain)
 public:
  static void describe(ClassBuilder<Terrain>& c);
  glm::vec2 size{400.0f};
  float baseHeight = 0.0f;
  glm::vec2 slope{0.0f};  // rise per unit along x and z
  float sampleHeight(glm::vec3 worldPosition) const;
};

// Where a segment meets a surface: the point, the surface's outward normal, and
// how far along the segment it lies (0 at its start, 1 at its end).
struct RayHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float fraction = 1.0f;
};

// A wheeled body on an object, made by the backend for the truck's controller
// (vehicle.h): the controller works out the pedals and the steering, the body
// turns them into motion.
class VehicleBody {
 public:
  virtual ~VehicleBody() = default;
  // False once the object's body has gone or changed: the controller then asks
  // for a new vehicle.
  virtual bool current() const = 0;
  virtual float mass() const = 0;
  // Velocity along the heading, m/s; negative when reversing.
  virtual float forwardSpeed() const = 0;
  // One physics step of dt, before the world steps. Forces in newtons for the
  // whole vehicle; steer in radians, positive to the right.
  virtual void step(float dt, float engineForce, float brakeForce, float steerRadians) = 0;
};

// The physics backend (the built-in one moves bodies and overlaps triggers).
class PhysicsWorld {
 public:
  virtual ~PhysicsWorld() = default;
  virtual void step(Engine& engine, float dt) = 0;
  virtual glm::vec3 moveCharacter(CharacterController& mover, glm::vec3 delta) = 0;
  // Height of the active terrain under a point; 0 without one.
  virtual float terrainHeight(Engine& engine, glm::vec3 point) = 0;
  // The first solid that stands still (buildings, walls, the ground) along the
  // segment from `from` to `to`; triggers, bodies and anything the game moves
  // are passed through, and a segment starting inside a solid does not meet it.
  virtual std::optional<RayHit> castRay(Engine& engine, glm::vec3 from, glm::vec3 to) = 0;
  // A vehicle on the object's moving body; null while it has none in the
  // world (no Rigidbody, a kinematic one, or not there yet).
  virtual std::unique_ptr<VehicleBody> makeVehicle(Object& object) = 0;
};

std::unique_ptr<PhysicsWorld> makeBasicPhysics();

// Tells the enabled components of both objects that a contact began (or
// ended): what every backend reports for a trigger. Either object may go
// while the first is told; the second then hears nothing.
void reportContact(const ObjRef& a, const ObjRef& b, bool enter);

}  // namespace bd
