#pragma once
// Box against box where one of them is a trigger: the game only asks whether
// they overlap, so this answers with one separating-axis test instead of
// Bullet's full box-box contact clipping, which is most of a busy town's step
// (every car's sensor sits in a waypoint or on a road slab). Solid pairs keep
// Bullet's own algorithm. Only the Bullet backend includes this.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

namespace bd {

// Whether two boxes (half extents in their own frames) share any point.
bool boxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB);

// Creates the overlap test for trigger pairs and Bullet's box-box algorithm otherwise.
struct BoxPairCreateFunc : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override;
};

}  // namespace bd
