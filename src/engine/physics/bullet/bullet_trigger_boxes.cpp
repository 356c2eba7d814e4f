#include "engine/physics/bullet/bullet_trigger_boxes.h"

#include <cmath>
#include <new>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

namespace bd {

bool boxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB) {
  // Separating axes: three faces of each box and the nine edge crossings, in a's frame.
  const btMatrix3x3 r = a.getBasis().transposeTimes(b.getBasis());  // b's axes in a's frame
  const btVector3 t = a.getBasis().transpose() * (b.getOrigin() - a.getOrigin());
  btMatrix3x3 absR;
  const btScalar epsilon = btScalar(1e-6);  // parallel edges make a zero cross product
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) absR[i][j] = std::abs(r[i][j]) + epsilon;
  }
  for (int i = 0; i < 3; ++i) {
    const btScalar rb = halfB[0] * absR[i][0] + halfB[1] * absR[i][1] + halfB[2] * absR[i][2];
    if (std::abs(t[i]) > halfA[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const btScalar ra = halfA[0] * absR[0][j] + halfA[1] * absR[1][j] + halfA[2] * absR[2][j];
    const btScalar along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::abs(along) > ra + halfB[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar ra = halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j];
      const btScalar rb = halfB[j1] * absR[i][j2] + halfB[j2] * absR[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

namespace {

// One contact point, just inside, while the boxes overlap; none otherwise.
// The trigger report only asks whether a pair has a point at or below zero.
class TriggerBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  TriggerBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                      const btCollisionObjectWrapper* b)
      : btActivatingCollisionAlgorithm(ci, a, b) {}
  ~TriggerBoxAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* out) override {
    if (!manifold_) manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    out->setPersistentManifold(manifold_);
    // Still touching or still apart: the point stands as it is. A compound
    // (the truck) moves its children's points along, so a point that moved
    // out is made again.
    const bool touching = overlap(a, b);
    const bool marked = manifold_->getNumContacts() == 1 && manifold_->getContactPoint(0).getDistance() < 0;
    if (touching && marked) return;
    if (manifold_->getNumContacts() > 0) manifold_->clearManifold();
    if (!touching) return;
    const btVector3 between = a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin();
    const btVector3 normal = between.fuzzyZero() ? btVector3(0, 1, 0) : between.normalized();
    out->addContactPoint(normal, b->getWorldTransform().getOrigin(), btScalar(-0.01));
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  static bool overlap(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    // The pair stays listed while the broadphase's roomier bounds meet;
    // the objects' own bounds settle most of those steps.
    const btBroadphaseProxy* proxyA = a->getCollisionObject()->getBroadphaseHandle();
    const btBroadphaseProxy* proxyB = b->getCollisionObject()->getBroadphaseHandle();
    if (proxyA && proxyB &&
        !TestAabbAgainstAabb2(proxyA->m_aabbMin, proxyA->m_aabbMax, proxyB->m_aabbMin, proxyB->m_aabbMax)) {
      return false;
    }
    const auto* boxA = static_cast<const btBoxShape*>(a->getCollisionShape());
    const auto* boxB = static_cast<const btBoxShape*>(b->getCollisionShape());
    return boxesOverlap(a->getWorldTransform(), boxA->getHalfExtentsWithMargin(), b->getWorldTransform(),
                        boxB->getHalfExtentsWithMargin());
  }

  btPersistentManifold* manifold_ = nullptr;
};

bool isTrigger(const btCollisionObjectWrapper* w) {
  return (w->getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

}  // namespace

btCollisionAlgorithm* BoxPairCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                  const btCollisionObjectWrapper* a,
                                                                  const btCollisionObjectWrapper* b) {
  // The dispatcher's pool holds blocks of its largest algorithm; both fit.
  static_assert(sizeof(TriggerBoxAlgorithm) <= sizeof(btBoxBoxCollisionAlgorithm));
  if (isTrigger(a) || isTrigger(b)) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerBoxAlgorithm));
    return new (memory) TriggerBoxAlgorithm(ci, a, b);
  }
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btBoxBoxCollisionAlgorithm));
  return new (memory) btBoxBoxCollisionAlgorithm(nullptr, ci, a, b);
}

}  // namespace bd
