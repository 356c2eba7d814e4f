// Wheels: the rays under the truck, met against the town exactly.
#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include "engine/physics/bullet/physics_bullet_parts.h"

namespace bd {

namespace {

// The closest solid surface along a wheel's ray, past triggers and the parts of
// the vehicle itself. Boxes are met exactly: Bullet's general ray test is off
// by centimetres on large boxes (roads, the ground), and the wheels' springs
// would feel every one of them.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld& world, int owner, const long& steps) : world_(world), owner_(owner), steps_(steps) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    // The wheels of one step share one search of the broadphase around the vehicle.
    if (steps_ != searchedStep_ || !inSearch(from) || !inSearch(to)) search(from, to);
    const btCollisionObject* best = nullptr;
    btScalar bestFraction = 1;
    btVector3 bestNormal(0, 1, 0);
    btVector3 rayLo = from, rayHi = from;
    rayLo.setMin(to);
    rayHi.setMax(to);
    for (const Candidate& c : candidates_.found) {
      if (!overlaps(rayLo, rayHi, c.lo, c.hi)) continue;
      const btCollisionObject* o = c.object;
      btScalar fraction = bestFraction;
      btVector3 normal;
      if (hit(*o, from, to, fraction, normal) && fraction < bestFraction) {
        best = o;
        bestFraction = fraction;
        bestNormal = normal;
      }
    }
    auto* body = best ? const_cast<btRigidBody*>(btRigidBody::upcast(best)) : nullptr;
    if (!body) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, bestFraction);
    result.m_hitNormalInWorld = bestNormal.normalized();
    result.m_distFraction = bestFraction;
    return body;
  }

 private:
  // Far enough around the first wheel's ray to hold every wheel of a long truck.
  static constexpr btScalar kSearchReach = 8;

  struct Candidate {
    const btCollisionObject* object;
    btVector3 lo, hi;  // its bounds in the broadphase
  };
  // Solid objects whose bounds meet the searched box, other than the vehicle's own.
  struct Candidates : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      if (!(proxy->m_collisionFilterMask & kGroupMoving)) return true;
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const Entry* e = entryOf(o);
      if (o->hasContactResponse() && (!e || e->ownerId != owner)) found.push_back({o, proxy->m_aabbMin, proxy->m_aabbMax});
      return true;
    }
    int owner = 0;
    std::vector<Candidate> found;
  };
  static bool overlaps(const btVector3& loA, const btVector3& hiA, const btVector3& loB, const btVector3& hiB) {
    return loA.x() <= hiB.x() && loB.x() <= hiA.x() && loA.y() <= hiB.y() && loB.y() <= hiA.y() &&
           loA.z() <= hiB.z() && loB.z() <= hiA.z();
  }

  void search(const btVector3& from, const btVector3& to) {
    const btVector3 reach(kSearchReach, kSearchReach, kSearchReach);
    searchLo_ = from;
    searchLo_.setMin(to);
    searchLo_ -= reach;
    searchHi_ = from;
    searchHi_.setMax(to);
    searchHi_ += reach;
    candidates_.owner = owner_;
    candidates_.found.clear();
    world_.getBroadphase()->aabbTest(searchLo_, searchHi_, candidates_);
    searchedStep_ = steps_;
  }
  bool inSearch(const btVector3& p) const {
    for (int i = 0; i < 3; ++i) {
      if (p[i] < searchLo_[i] || p[i] > searchHi_[i]) return false;
    }
    return true;
  }

  static bool hit(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar& fraction,
                  btVector3& normal) {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& pose = o.getWorldTransform();
    if (const Entry* e = entryOf(&o); e && e->terrain()) return rayTerrain(*e, pose, from, to, fraction, normal);
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      return rayBox(pose, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), from, to, fraction, normal);
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      if (compound->getNumChildShapes() == 1 && compound->getChildShape(0)->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto* box = static_cast<const btBoxShape*>(compound->getChildShape(0));
        return rayBox(pose * compound->getChildTransform(0), box->getHalfExtentsWithMargin(), from, to, fraction,
                      normal);
      }
    }
    btCollisionWorld::ClosestRayResultCallback closest(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(&o),
                                    shape, pose, closest);
    if (!closest.hasHit()) return false;
    fraction = closest.m_closestHitFraction;
    normal = closest.m_hitNormalWorld;
    return true;
  }

  // Where a segment comes down through the terrain's plane (the ground is one
  // slope), inside its edges; from below it meets nothing.
  static bool rayTerrain(const Entry& e, const btTransform& pose, const btVector3& from, const btVector3& to,
                         btScalar& fraction, btVector3& normal) {
    const glm::vec3 origin = toGlm(pose.getOrigin()) - e.offset;  // the terrain object's position
    const float base = e.key.center.x;
    const glm::vec2 slope(e.key.center.y, e.key.center.z);
    const glm::vec2 half = 0.5f * glm::vec2(e.key.extent);
    auto above = [&](const btVector3& p) {
      return p.y() - (origin.y + base + slope.x * (p.x() - origin.x) + slope.y * (p.z() - origin.z));
    };
    const float start = above(from), end = above(to);
    if (start < 0.0f || end > 0.0f || start == end) return false;
    const float t = start / (start - end);
    const btVector3 at = from.lerp(to, t);
    if (std::abs(at.x() - origin.x) > half.x || std::abs(at.z() - origin.z) > half.y) return false;
    fraction = t;
    normal = btVector3(-slope.x, 1.0f, -slope.y).normalized();
    return true;
  }

  // Where a segment enters a box, by its slabs; a segment starting inside
  // meets no surface.
  static bool rayBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to,
                     btScalar& fraction, btVector3& normal) {
    const btTransform inverse = pose.inverse();
    const btVector3 a = inverse * from;
    const btVector3 d = inverse * to - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(d[i]) < btScalar(1e-9)) {
        if (a[i] < -half[i] || a[i] > half[i]) return false;
        continue;
      }
      btScalar t1 = (-half[i] - a[i]) / d[i];
      btScalar t2 = (half[i] - a[i]) / d[i];
      btScalar s = -1;  // in through the face on the negative side
      if (t1 > t2) {
        std::swap(t1, t2);
        s = 1;
      }
      if (t1 > enter) {
        enter = t1;
        axis = i;
        side = s;
      }
      leave = std::min(leave, t2);
      if (enter > leave) return false;
    }
    if (axis < 0) return false;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    fraction = enter;
    normal = pose.getBasis() * n;
    return true;
  }

  btCollisionWorld& world_;
  int owner_;
  const long& steps_;  // of the physics, counted
  long searchedStep_ = -1;
  btVector3 searchLo_, searchHi_;
  Candidates candidates_;
};

}  // namespace

std::unique_ptr<btVehicleRaycaster> BulletPhysics::wheelRaycaster(const Object& vehicle) {
  const Object* owner = bodyOwner(vehicle);
  return std::make_unique<WheelRaycaster>(impl_->world, (owner ? owner : &vehicle)->instanceId(), impl_->steps);
}

}  // namespace bd
