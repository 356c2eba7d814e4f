// Walkers: a capsule swept through the town, sliding along what it meets.
#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include "platform/physics_bullet_parts.h"

namespace bd {

namespace {

// The closest solid obstacle of a character's sweep, ignoring triggers, other
// characters, its own parts, the ground (walkers keep their height), and
// anything it is already moving away from.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, int owner)
      : ClosestConvexResultCallback(from, to), owner(owner), direction(to - from) {
    m_collisionFilterGroup = kGroupMoving;
    m_collisionFilterMask = kGroupStatic | kGroupMoving | kGroupKinematic;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    const Entry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e) return true;  // added to the world by another engine part
    return !e->trigger() && !e->character() && !e->terrain() && e->ownerId != owner;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(direction) >= 0) return btScalar(1);
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  int owner;
  btVector3 direction;
};

// Whether anything that a sweep would test could be reached by it: nothing in
// the bounds of the whole sweep, or only boxes standing farther from the
// shape's start than the sweep is long (a walker strolling along a wall), and
// the sweep proper is spared.
bool anythingSolidAlong(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                        const btTransform& to, const SweepCallback& sweep) {
  struct Reachable : btBroadphaseAabbCallback {
    Reachable(const btConvexShape& shape, const btTransform& from, btScalar reach, const SweepCallback& sweep)
        : shape(shape), from(from), reach(reach), sweep(sweep) {}
    bool process(const btBroadphaseProxy* proxy) override {
      if (!sweep.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      found = o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE || distanceTo(*o) <= reach;
      return !found;
    }
    btScalar distanceTo(const btCollisionObject& o) const {
      btVoronoiSimplexSolver simplex;
      btGjkEpaPenetrationDepthSolver depth;
      btGjkPairDetector gjk(&shape, static_cast<const btConvexShape*>(o.getCollisionShape()), &simplex, &depth);
      btDiscreteCollisionDetectorInterface::ClosestPointInput input;
      input.m_transformA = from;
      input.m_transformB = o.getWorldTransform();
      btPointCollector closest;
      gjk.getClosestPoints(input, closest, nullptr);
      return closest.m_hasResult ? closest.m_distance : btScalar(0);
    }
    const btConvexShape& shape;
    const btTransform& from;
    btScalar reach;
    const SweepCallback& sweep;
    bool found = false;
  } reachable(shape, from, (to.getOrigin() - from.getOrigin()).length() + btScalar(2 * kSkin), sweep);
  btVector3 lo, hi, lo2, hi2;
  shape.getAabb(from, lo, hi);
  shape.getAabb(to, lo2, hi2);
  lo.setMin(lo2);
  hi.setMax(hi2);
  world.getBroadphase()->aabbTest(lo, hi, reachable);
  return reachable.found;
}

}  // namespace

glm::vec3 BulletPhysics::moveCharacter(CharacterController& mover, glm::vec3 delta) {
  if (!impl_->synced) {
    impl_->sync(mover.engine());
    impl_->followTransforms();
  }
  const Transform& t = mover.transform();
  glm::vec3 s = glm::abs(t.lossyScale());
  float height = std::max(mover.height * s.y, 2e-3f);
  float lift = std::clamp(kStepOffset, 0.0f, std::max(0.0f, height - 2.0f * mover.radius * std::max(s.x, s.z)));
  float swept = height - lift;
  float radius = std::clamp(mover.radius * std::max(s.x, s.z), 1e-3f, 0.5f * swept);
  btCapsuleShape capsule(radius, swept - 2.0f * radius);

  const glm::vec3 start = t.position() + glm::vec3(0.0f, lift + 0.5f * swept, 0.0f);
  const bool level = delta.y == 0.0f;
  const Object* owner = bodyOwner(mover.object());
  const int ownerId = (owner ? owner : &mover.object())->instanceId();

  glm::vec3 at = start;
  glm::vec3 remaining = delta;
  for (int i = 0; i < kSlideIterations && glm::dot(remaining, remaining) > 1e-12f; ++i) {
    btTransform from = pose(at, glm::quat(1, 0, 0, 0));
    btTransform to = pose(at + remaining, glm::quat(1, 0, 0, 0));
    SweepCallback hit(from.getOrigin(), to.getOrigin(), ownerId);
    // Most steps of a walk meet nothing solid: a look at the broadphase
    // settles that before the sweep proper.
    if (!anythingSolidAlong(impl_->world, capsule, from, to, hit)) {
      at += remaining;
      break;
    }
    impl_->world.convexSweepTest(&capsule, from, to, hit);
    if (!hit.hasHit()) {
      at += remaining;
      break;
    }
    float length = glm::length(remaining);
    float fraction = hit.m_closestHitFraction;
    at += remaining / length * std::max(0.0f, length * fraction - kSkin);
    // Slide along what was hit; a walker on the level stays on the level.
    glm::vec3 normal = toGlm(hit.m_hitNormalWorld);
    if (level) normal.y = 0.0f;
    if (glm::dot(normal, normal) < 1e-8f) break;
    normal = glm::normalize(normal);
    remaining *= 1.0f - fraction;
    remaining -= normal * glm::dot(remaining, normal);
    if (level) remaining.y = 0.0f;
  }
  return at - start;
}

}  // namespace bd
