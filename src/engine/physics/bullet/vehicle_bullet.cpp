#include "engine/physics/bullet/vehicle_bullet.h"

#include <algorithm>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics.h"
#include "engine/physics/bullet/physics_bullet.h"

namespace bd {

namespace {

constexpr float kWheelRadius = 0.5f;
// Where the springs meet the chassis, above the object's origin; with the rest
// length and the radius below, the origin settles at the ground.
constexpr float kConnectionHeight = 0.9f;
constexpr float kSuspensionRest = 0.5f;
constexpr float kSuspensionTravelCm = 30.0f;
// Spring rate and damping per unit of the truck's mass: about 0.1 m of
// compression under its weight, half-critically damped.
constexpr float kStiffness = 30.0f;
constexpr float kDampingCompression = 2.7f;
constexpr float kDampingRelaxation = 3.3f;
// Grip of the tyres; lower lets a hard turn slide.
constexpr float kFrictionSlip = 2.5f;
// How much of the tyres' side force reaches the body as roll: little, so the
// tall truck does not tip in a turn.
constexpr float kRollInfluence = 0.05f;
// The wheels stand this far in from the sides and the ends of the Collider.
constexpr float kWheelInset = 0.25f;
constexpr float kFrontOverhang = 1.2f;
constexpr float kRearOverhang = 1.4f;

}  // namespace

struct BulletVehicle::Impl {
  std::unique_ptr<btVehicleRaycaster> raycaster;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btRaycastVehicle> vehicle;
  BulletPhysics* physics = nullptr;
  const Object* owner = nullptr;
  btRigidBody* chassis = nullptr;
};

BulletVehicle::BulletVehicle(BulletPhysics& physics, btRigidBody& chassis, const Object& owner)
    : impl_(std::make_unique<Impl>()) {
  impl_->physics = &physics;
  impl_->owner = &owner;
  impl_->chassis = &chassis;
  impl_->raycaster = physics.wheelRaycaster(owner);
  btRaycastVehicle::btVehicleTuning& t = impl_->tuning;
  t.m_suspensionStiffness = kStiffness;
  t.m_suspensionCompression = kDampingCompression;
  t.m_suspensionDamping = kDampingRelaxation;
  t.m_maxSuspensionTravelCm = kSuspensionTravelCm;
  t.m_frictionSlip = kFrictionSlip;
  // The springs carry the whole truck, whatever it weighs.
  t.m_maxSuspensionForce = static_cast<btScalar>(1e9);
  impl_->vehicle = std::make_unique<btRaycastVehicle>(t, &chassis, impl_->raycaster.get());
  btRaycastVehicle& v = *impl_->vehicle;
  v.setCoordinateSystem(0, 1, 2);  // right +X, up +Y, forward +Z, as the scene's frame

  glm::vec3 half(1.3f, 1.0f, 3.5f), centre(0.0f);
  if (const Collider* c = owner.get<Collider>()) {
    half = 0.5f * c->size;
    centre = c->center;
  }
  const float x = std::max(0.3f, half.x - kWheelInset);
  const float front = centre.z + std::max(0.5f, half.z - kFrontOverhang);
  const float rear = centre.z - std::max(0.5f, half.z - kRearOverhang);
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  for (int i = 0; i < 4; ++i) {
    const bool isFront = i < 2;
    const btVector3 at(i % 2 ? x : -x, kConnectionHeight, isFront ? front : rear);
    btWheelInfo& w = v.addWheel(at, down, axle, kSuspensionRest, kWheelRadius, t, isFront);
    w.m_rollInfluence = kRollInfluence;
  }
  v.resetSuspension();
  // A little spin damping keeps the tall body calm over seams and kerbs.
  chassis.setDamping(chassis.getLinearDamping(), 0.2f);
}

BulletVehicle::~BulletVehicle() = default;

bool BulletVehicle::canCarry(const btRigidBody& body) { return !body.isStaticOrKinematicObject(); }

bool BulletVehicle::current() const {
  return impl_->physics->bodyOf(*impl_->owner) == impl_->chassis && canCarry(*impl_->chassis);
}

float BulletVehicle::mass() const {
  const btScalar inv = impl_->chassis->getInvMass();
  return inv > 0 ? 1.0f / inv : 0.0f;
}

void BulletVehicle::step(float dt, float engineForce, float brakeForce, float steerRadians) {
  btRaycastVehicle& v = *impl_->vehicle;
  for (int i = 0; i < v.getNumWheels(); ++i) {
    const bool isFront = i < 2;
    v.setSteeringValue(isFront ? steerRadians : 0.0f, i);
    v.applyEngineForce(isFront ? 0.0f : 0.5f * engineForce, i);
    // Bullet's brake is the largest impulse a wheel may take in one step.
    v.setBrake(0.25f * brakeForce * dt, i);
  }
  v.updateVehicle(dt);
}

float BulletVehicle::forwardSpeed() const {
  const btRigidBody& c = *impl_->chassis;
  return c.getLinearVelocity().dot(c.getWorldTransform().getBasis().getColumn(2));
}

int BulletVehicle::wheelsOnGround() const {
  int n = 0;
  for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i) {
    if (impl_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
  }
  return n;
}

}  // namespace bd
