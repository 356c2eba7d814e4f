// Walkers: a capsule swept through the town, sliding along what it meets.
#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include "engine/physics/bullet/physics_bullet_parts.h"

namespace bd {

namespace {

// The closest solid obstacle of a character's sweep, ignoring triggers, other
// characters, its own parts, the ground (walkers keep their height), and
// anything it is already moving away from.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, int ownerId)
      : ClosestConvexResultCallback(from, to), owner(ownerId), direction(to - from) {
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

// How far around a walker's step its static surroundings are gathered.
constexpr btScalar kSurroundings = 3;

bool overlaps(const btVector3& loA, const btVector3& hiA, const btVector3& loB, const btVector3& hiB) {
  return loA.x() <= hiB.x() && loB.x() <= hiA.x() && loA.y() <= hiB.y() && loB.y() <= hiA.y() &&
         loA.z() <= hiB.z() && loB.z() <= hiA.z();
}

bool inside(const btVector3& lo, const btVector3& hi, const btVector3& outerLo, const btVector3& outerHi) {
  for (int i = 0; i < 3; ++i) {
    if (lo[i] < outerLo[i] || hi[i] > outerHi[i]) return false;
  }
  return true;
}

btScalar distanceBetween(const btConvexShape& shape, const btTransform& at, const btCollisionObject& o) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depth;
  btGjkPairDetector gjk(&shape, static_cast<const btConvexShape*>(o.getCollisionShape()), &simplex, &depth);
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_transformA = at;
  input.m_transformB = o.getWorldTransform();
  btPointCollector closest;
  gjk.getClosestPoints(input, closest, nullptr);
  return closest.m_hasResult ? closest.m_distance : btScalar(0);
}

// Whether anything that a sweep would test could be reached by it. Most steps
// of a walk settle it without the sweep proper: nothing is in the bounds of
// the whole step, or only boxes standing farther from the capsule than the
// step is long (a walker strolling along a wall). The static town around a
// walker is gathered once for many steps, and a box's distance, once
// measured, is only a step's length less at the next step.
bool anythingSolidAlong(BulletPhysics::Impl& impl, const CharacterController& mover, const btConvexShape& shape,
                        const btTransform& from, const btTransform& to, const SweepCallback& sweep) {
  btVector3 lo, hi, lo2, hi2;
  shape.getAabb(from, lo, hi);
  shape.getAabb(to, lo2, hi2);
  lo.setMin(lo2);
  hi.setMax(hi2);
  const btScalar reach = (to.getOrigin() - from.getOrigin()).length() + btScalar(2 * kSkin);

  BulletPhysics::Impl::Surroundings& around = impl.surroundings[&mover];
  if (around.generation != impl.generation || !inside(lo, hi, around.lo, around.hi)) {
    struct Gather : btBroadphaseAabbCallback {
      Gather(const SweepCallback& by, BulletPhysics::Impl::Surroundings& into) : sweep(by), around(into) {}
      bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Entry* e = entryOf(o);
        if ((!e || e->kind() == Kind::Static) && sweep.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) {
          around.statics.push_back({o, btScalar(-1), btVector3(0, 0, 0)});
        }
        return true;
      }
      const SweepCallback& sweep;
      BulletPhysics::Impl::Surroundings& around;
    } gather(sweep, around);
    const btVector3 margin(kSurroundings, kSurroundings, kSurroundings);
    around.lo = lo - margin;
    around.hi = hi + margin;
    around.generation = impl.generation;
    around.statics.clear();
    impl.world.getBroadphase()->aabbTest(around.lo, around.hi, gather);
  }

  for (BulletPhysics::Impl::Nearby& n : around.statics) {
    const btBroadphaseProxy* proxy = n.object->getBroadphaseHandle();
    if (!proxy || !overlaps(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
    if (n.object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    if (n.distance < 0 || n.distance - (from.getOrigin() - n.from).length() <= reach) {
      n.distance = distanceBetween(shape, from, *n.object);
      n.from = from.getOrigin();
      if (n.distance <= reach) return true;
    }
  }
  for (const Entry* e : impl.moving) {
    btBroadphaseProxy* proxy = e->body->getBroadphaseHandle();
    if (proxy && overlaps(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax) && sweep.needsCollision(proxy)) return true;
  }
  return false;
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
    if (!anythingSolidAlong(*impl_, mover, capsule, from, to, hit)) {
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
