#include "platform/physics_bullet.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

#include "platform/bullet_trigger_boxes.h"
#include "platform/engine.h"

namespace bd {

namespace {

constexpr float kGravity = 9.81f;
// A character steps over anything lower than this (kerbs, ground seams).
constexpr float kStepOffset = 0.3f;
// A character stops this far short of what it walks into.
constexpr float kSkin = 0.01f;
constexpr int kSlideIterations = 3;
// Who meets whom in the broadphase. Static things only meet moving ones, and
// the solids the game moves itself (car cabins, walkers) push nothing but the
// truck, so they meet only it and triggers: a car's cabin never pairs with the
// road it drives on.
constexpr int kGroupStatic = 1;         // static solids
constexpr int kGroupMoving = 2;         // the truck, and every trigger that moves
constexpr int kGroupStaticTrigger = 4;  // zones, waypoints
constexpr int kGroupKinematic = 8;      // solids the game moves
constexpr int kMeetsAll = kGroupStatic | kGroupMoving | kGroupStaticTrigger | kGroupKinematic;

btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform pose(glm::vec3 p, glm::quat r) { return btTransform(toBt(r), toBt(p)); }

enum class Kind { Static, Follower, Driven, Dynamic };
enum class ShapeType { Box, Sphere, Capsule, Character, Terrain };

// Everything a collision object's shape and behaviour are made from; a change
// rebuilds the object.
struct ShapeKey {
  ShapeType type = ShapeType::Box;
  Kind kind = Kind::Static;
  bool trigger = false;
  glm::vec3 extent{0.0f};  // box half extents; (radius, height, -) otherwise; terrain (size, -)
  glm::vec3 center{0.0f};  // offset in the object's frame; terrain (base, slope)
  bool operator==(const ShapeKey&) const = default;
};

struct Entry {
  const Component* source = nullptr;
  std::shared_ptr<ObjectControl> control;  // tells a destroyed object without touching it
  Object* object = nullptr;
  int objectId = 0;
  int ownerId = 0;  // the object whose motion it shares: itself or an ancestor with a body
  const Object* owner = nullptr;  // that object when it has a body; valid while the scene's structure stands
  bool collider = false;  // made from a Collider (not a character or a terrain)
  bool movedByGame = false;
  bool listens = false;  // its object has a component that hears trigger contacts  // a static collider that moved: from then on it follows its transform
  ShapeKey key;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::array<float, 4> heights{};  // terrain corners
  glm::vec3 offset{0.0f};          // terrain: from its object to the shape's centre, in the world
  glm::vec3 localOffset{0.0f};     // a shape's centre in its object's frame, where the body carries it
  glm::vec3 lastPosition{0.0f};
  glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 lastVelocity{0.0f};
  glm::vec3 lastScale{1.0f};  // the world scale it was built with
  unsigned lastVersion = 0;  // of the transform, when last followed
  long seen = 0;

  Kind kind() const { return key.kind; }
  bool trigger() const { return key.trigger; }
  bool character() const { return key.type == ShapeType::Character; }
  bool terrain() const { return key.type == ShapeType::Terrain; }
  btCollisionShape* collisionShape() const { return compound ? compound.get() : shape.get(); }
};

const Entry* entryOf(const btCollisionObject* o) { return static_cast<const Entry*>(o->getUserPointer()); }

template <class T>
T* ownComponent(const Object& o) {
  for (const auto& c : o.components()) {
    if (&c->classInfo() == &T::staticClass() && c->enabled()) return static_cast<T*>(c.get());
  }
  return nullptr;
}

// Pairs that need no narrow phase: two objects that move as one, two solid
// objects of which neither reacts (static and kinematic ones), a trigger on
// the ground (every car's sensor touches it), and a trigger contact that no
// component of either object would hear (a car's cabin in a waypoint).
class GameDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    const int flags = a->getCollisionFlags() | b->getCollisionFlags();
    const bool trigger = (flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    if (!trigger && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
    const Entry* ea = entryOf(a);
    const Entry* eb = entryOf(b);
    if (ea && eb) {
      if (ea->ownerId == eb->ownerId) return false;
      if (trigger && (ea->terrain() || eb->terrain())) return false;
      if (trigger && !ea->listens && !eb->listens) return false;
    }
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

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

// Bullet works out every kinematic body's velocity from its last move and
// every moving body's bounds, each step. Here a trigger needs no velocity (it
// pushes nothing), a body that stood still keeps its zero one, and only the
// bodies Bullet itself moves get their bounds here: the game's kinematic
// ones get theirs when their pose is followed, and only if they moved.
class GameWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void saveKinematicState(btScalar timeStep) override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
      if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject() ||
          !body->hasContactResponse()) {
        continue;
      }
      const btTransform& was = body->getInterpolationWorldTransform();
      const btTransform& is = body->getWorldTransform();
      if (was.getOrigin() == is.getOrigin() && was.getBasis() == is.getBasis() && body->getLinearVelocity().isZero() &&
          body->getAngularVelocity().isZero()) {
        continue;
      }
      body->saveKinematicState(timeStep);
    }
  }
  void updateAabbs() override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (!body->isStaticOrKinematicObject() && body->isActive()) updateSingleAabb(body);
    }
  }
};

struct BulletPhysics::Impl {
  using PairKey = std::pair<int, int>;  // instance ids, lower first
  using Pair = std::pair<ObjRef, ObjRef>;

  Impl() {
    world.setGravity(btVector3(0, -kGravity, 0));
    // Static objects' bounds are refreshed only when they move.
    world.setForceUpdateAllAabbs(false);
    // A moving object's bounds in the broadphase reach half its size ahead,
    // so a car is re-sorted every few metres instead of every step.
    broadphase.m_prediction = 1.0f;
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxPairs);
  }
  ~Impl() {
    for (Entry* e : order) world.removeRigidBody(e->body.get());
  }

  // Brings the world's objects in line with the active components.
  void sync(Engine& engine);
  void visit(Component& source, ShapeKey key, const Object* owner, int ownerId);
  bool unchangedSince(const Engine& engine) const;
  ShapeKey keyFor(const Component& c, const Object* owner) const;
  Entry* add(Component& source, const ShapeKey& key, int ownerId);
  void remove(Entry* e);
  void build(Entry& e);
  void moveDrivenBodies(Engine& engine, float dt);
  void followTransforms();
  void writeBackDynamicBodies();
  void reportTriggers();

  btDefaultCollisionConfiguration config;
  BoxPairCreateFunc boxPairs;
  GameDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  GameWorld world{&dispatcher, &broadphase, &solver, &config};

  std::unordered_map<const Component*, std::unique_ptr<Entry>> entries;
  std::vector<Entry*> order;                        // creation order: every pass is deterministic
  std::unordered_set<const Object*> dynamicObjects;  // moved by Bullet, not by their velocity
  std::map<PairKey, Pair> touching;
  struct Overlap {
    PairKey key;
    Object* a;
    Object* b;
  };
  std::vector<Overlap> overlapping;  // this step's, kept to spare the allocations
  long generation = 0;
  long steps = 0;  // taken so far
  bool synced = false;
  unsigned long syncedVersion = 0;
  bool resync = false;  // a static collider began to move: it becomes a moving one
};

namespace {

ShapeKey colliderKey(const Collider& c, Kind kind) {
  ShapeKey k;
  k.kind = kind;
  k.trigger = c.isTrigger;
  k.center = c.center;
  glm::vec3 s = glm::abs(c.object().transform().lossyScale());
  // Lengths first: most colliders are boxes, and this runs for every body every step.
  if (c.shape.size() == 6 && c.shape == "sphere") {
    k.type = ShapeType::Sphere;
    k.extent = glm::vec3(0.5f * c.size.x * std::max({s.x, s.y, s.z}), 0.0f, 0.0f);
  } else if (c.shape.size() == 7 && c.shape == "capsule") {
    k.type = ShapeType::Capsule;
    k.extent = glm::vec3(0.5f * c.size.x * std::max(s.x, s.z), c.size.y * s.y, 0.0f);
  } else {
    k.type = ShapeType::Box;
    k.extent = 0.5f * c.size * s;
  }
  return k;
}

// The object whose body a collider belongs to: its own with a Rigidbody, else
// the nearest ancestor with one; null when none has.
const Object* bodyOwner(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    if (ownComponent<Rigidbody>(*p)) return p;
  }
  return nullptr;
}

}  // namespace

// What the scene asks of a collider's, character's or terrain's body now.
ShapeKey BulletPhysics::Impl::keyFor(const Component& c, const Object* owner) const {
  const Object& o = c.object();
  const ClassInfo& cls = c.classInfo();
  if (&cls == &Collider::staticClass()) {
    Kind kind = Kind::Static;
    if (owner == &o) {
      const Rigidbody* rb = ownComponent<Rigidbody>(o);
      kind = rb->isKinematic ? Kind::Follower : rb->useGravity ? Kind::Dynamic : Kind::Driven;
    } else if (owner) {
      kind = Kind::Follower;
    }
    return colliderKey(static_cast<const Collider&>(c), kind);
  }
  ShapeKey k;
  if (&cls == &CharacterController::staticClass()) {
    const auto& cc = static_cast<const CharacterController&>(c);
    glm::vec3 s = glm::abs(o.transform().lossyScale());
    k.type = ShapeType::Character;
    k.kind = Kind::Follower;
    k.extent = glm::vec3(cc.radius * std::max(s.x, s.z), cc.height * s.y, 0.0f);
  } else {
    const auto& t = static_cast<const Terrain&>(c);
    k.type = ShapeType::Terrain;
    k.extent = glm::vec3(t.size, 0.0f);
    k.center = glm::vec3(t.baseHeight, t.slope);
  }
  return k;
}

// Nothing came, went or was switched since the last step, and no body was
// found resized or set moving: the picture of the scene stands. A body's
// fields change only through the engine, which counts that as a change of
// structure; a change of its world scale shows when its pose is followed.
bool BulletPhysics::Impl::unchangedSince(const Engine& engine) const {
  return synced && !resync && engine.structureVersion() == syncedVersion;
}

void BulletPhysics::Impl::sync(Engine& engine) {
  if (!synced) {
    for (const ClassInfo* cls : {&Collider::staticClass(), &Rigidbody::staticClass(),
                                 &CharacterController::staticClass(), &Terrain::staticClass()}) {
      engine.watchStructureOf(*cls);
    }
  }
  if (unchangedSince(engine)) return;
  ++generation;
  dynamicObjects.clear();
  auto visitAll = [&](const ClassInfo& cls) {
    for (Component* c : engine.componentsOf(cls)) {
      if (!c->isActiveAndEnabled()) continue;
      const Object* owner = &cls == &Terrain::staticClass() ? nullptr : bodyOwner(c->object());
      ShapeKey key = keyFor(*c, owner);
      visit(*c, key, owner, (owner ? owner : &c->object())->instanceId());
      if (key.kind == Kind::Dynamic) dynamicObjects.insert(&c->object());
    }
  };
  visitAll(Collider::staticClass());
  visitAll(CharacterController::staticClass());
  visitAll(Terrain::staticClass());
  std::vector<Entry*> gone;
  for (Entry* e : order) {
    if (e->seen != generation) gone.push_back(e);
  }
  for (Entry* e : gone) remove(e);
  synced = true;
  resync = false;
  syncedVersion = engine.structureVersion();
}

void BulletPhysics::Impl::visit(Component& source, ShapeKey key, const Object* owner, int ownerId) {
  auto it = entries.find(&source);
  Entry* e = it == entries.end() ? nullptr : it->second.get();
  if (e && e->control != source.object().control()) {
    remove(e);  // a new component where a destroyed one was
    e = nullptr;
  }
  // Static colliders only meet moving ones, so one the game moves around
  // (a truck without a body) becomes a moving one.
  const bool moved = e && e->movedByGame;
  if (moved && key.kind == Kind::Static) key.kind = Kind::Follower;
  if (e && (!(e->key == key) || e->ownerId != ownerId)) {
    remove(e);
    e = nullptr;
  }
  if (!e) {
    e = add(source, key, ownerId);
    e->movedByGame = moved;
  }
  e->owner = owner;
  e->listens = std::any_of(source.object().components().begin(), source.object().components().end(),
                           [](const auto& c) { return c->classInfo().callbacks.triggers; });
  e->seen = generation;
}

Entry* BulletPhysics::Impl::add(Component& source, const ShapeKey& key, int ownerId) {
  auto owned = std::make_unique<Entry>();
  Entry* e = owned.get();
  e->source = &source;
  e->object = &source.object();
  e->control = e->object->control();
  e->objectId = e->object->instanceId();
  e->ownerId = ownerId;
  e->key = key;
  e->collider = &source.classInfo() == &Collider::staticClass();
  build(*e);
  entries[&source] = std::move(owned);
  order.push_back(e);
  return e;
}

void BulletPhysics::Impl::remove(Entry* e) {
  world.removeRigidBody(e->body.get());
  order.erase(std::find(order.begin(), order.end(), e));
  entries.erase(e->source);  // never dereferences the (maybe destroyed) source
}

void BulletPhysics::Impl::build(Entry& e) {
  const ShapeKey& k = e.key;
  glm::vec3 centre = k.center;
  switch (k.type) {
    case ShapeType::Box:
      e.shape = std::make_unique<btBoxShape>(toBt(glm::max(k.extent, glm::vec3(1e-3f))));
      break;
    case ShapeType::Sphere:
      e.shape = std::make_unique<btSphereShape>(std::max(k.extent.x, 1e-3f));
      break;
    case ShapeType::Capsule:
    case ShapeType::Character: {
      float height = std::max(k.extent.y, 2e-3f);
      float radius = std::clamp(k.extent.x, 1e-3f, 0.5f * height);
      e.shape = std::make_unique<btCapsuleShape>(radius, height - 2.0f * radius);
      // A character stands on its object's position; a capsule collider is centred on it.
      if (k.type == ShapeType::Character) centre = glm::vec3(0.0f, 0.5f * height, 0.0f);
      break;
    }
    case ShapeType::Terrain: {
      glm::vec2 half = 0.5f * glm::vec2(k.extent);
      float base = k.center.x;
      glm::vec2 slope(k.center.y, k.center.z);
      // Corner heights above the terrain's object, x fastest: the ground is a plane.
      for (int z = 0; z < 2; ++z) {
        for (int x = 0; x < 2; ++x) {
          e.heights[z * 2 + x] = base + slope.x * (x ? half.x : -half.x) + slope.y * (z ? half.y : -half.y);
        }
      }
      float lo = *std::min_element(e.heights.begin(), e.heights.end()) - 1.0f;
      float hi = *std::max_element(e.heights.begin(), e.heights.end()) + 1.0f;
      auto field = std::make_unique<btHeightfieldTerrainShape>(2, 2, e.heights.data(), lo, hi, 1, false);
      field->setLocalScaling(btVector3(2.0f * half.x, 1.0f, 2.0f * half.y));
      e.shape = std::move(field);
      // Bullet centres a heightfield on the middle of its height range.
      e.offset = glm::vec3(0.0f, 0.5f * (lo + hi), 0.0f);
      centre = glm::vec3(0.0f);
      break;
    }
  }
  // A body Bullet moves keeps its object's frame (the truck's wheels hang
  // from it), so its shape sits off-centre in a compound. Every other body is
  // placed at the shape's centre itself: a compound costs far more each step.
  if (centre != glm::vec3(0.0f) && k.kind != Kind::Dynamic) {
    e.localOffset = centre;
  } else if (centre != glm::vec3(0.0f)) {
    e.compound = std::make_unique<btCompoundShape>(false, 1);
    e.compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(centre)), e.shape.get());
  }

  btScalar mass = 0;
  btVector3 inertia(0, 0, 0);
  if (k.kind == Kind::Dynamic) {
    mass = std::max(ownComponent<Rigidbody>(*e.object)->mass, 1e-3f);
    e.collisionShape()->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.collisionShape(), inertia);
  e.body = std::make_unique<btRigidBody>(info);
  int flags = e.body->getCollisionFlags();
  if (k.kind == Kind::Follower || k.kind == Kind::Driven) {
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  if (k.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  e.body->setCollisionFlags(flags);
  if (k.kind != Kind::Static) e.body->setActivationState(DISABLE_DEACTIVATION);
  e.body->setUserPointer(&e);

  e.lastVersion = e.object->transform().worldVersion();
  e.lastScale = e.object->transform().lossyScale();
  e.lastPosition = e.object->transform().position();
  e.lastRotation = k.type == ShapeType::Terrain ? glm::quat(1, 0, 0, 0) : e.object->transform().rotation();
  btTransform start = pose(e.lastPosition + e.offset + e.lastRotation * e.localOffset, e.lastRotation);
  e.body->setWorldTransform(start);
  e.body->setInterpolationWorldTransform(start);
  if (k.kind == Kind::Dynamic) {
    e.lastVelocity = ownComponent<Rigidbody>(*e.object)->velocity;
    e.body->setLinearVelocity(toBt(e.lastVelocity));
  }
  int group = kGroupMoving, meets = kMeetsAll;
  if (k.kind == Kind::Static) {
    group = k.trigger ? kGroupStaticTrigger : kGroupStatic;
    meets = k.trigger ? kGroupMoving | kGroupKinematic : kGroupMoving;
  } else if (k.kind != Kind::Dynamic && !k.trigger) {
    group = kGroupKinematic;
    meets = kGroupMoving | kGroupStaticTrigger;
  }
  world.addRigidBody(e.body.get(), group, meets);
}

void BulletPhysics::Impl::moveDrivenBodies(Engine& engine, float dt) {
  for (Component* c : engine.componentsOf(Rigidbody::staticClass())) {
    auto* rb = static_cast<Rigidbody*>(c);
    if (!rb->isActiveAndEnabled() || rb->isKinematic || dynamicObjects.count(&rb->object())) continue;
    Transform& t = rb->transform();
    t.setPosition(t.position() + rb->velocity * dt);
  }
}

void BulletPhysics::Impl::followTransforms() {
  for (Entry* e : order) {
    const Transform& t = e->object->transform();
    if (e->kind() == Kind::Dynamic) {
      auto* rb = ownComponent<Rigidbody>(*e->object);
      if (rb->velocity != e->lastVelocity) {
        e->body->setLinearVelocity(toBt(rb->velocity));
        e->lastVelocity = rb->velocity;
      }
    }
    const unsigned version = t.worldVersion();
    if (version == e->lastVersion) continue;  // most of the town never moves
    e->lastVersion = version;
    if (t.lossyScale() != e->lastScale) resync = true;  // its shape is rebuilt at its new size
    glm::vec3 p = t.position();
    glm::quat r = e->key.type == ShapeType::Terrain ? glm::quat(1, 0, 0, 0) : t.rotation();
    if (p == e->lastPosition && r == e->lastRotation) continue;
    btTransform moved = pose(p + e->offset + r * e->localOffset, r);
    e->body->setWorldTransform(moved);
    // A solid kinematic object keeps its last pose as the start of the
    // motion, so Bullet gives it the velocity of the move; the others are placed.
    const bool kinematic = e->kind() == Kind::Follower || e->kind() == Kind::Driven;
    if (!kinematic || e->trigger()) e->body->setInterpolationWorldTransform(moved);
    if (e->kind() != Kind::Dynamic) world.updateSingleAabb(e->body.get());
    if (e->kind() == Kind::Static) {
      if (e->collider && !e->movedByGame) {
        e->movedByGame = true;
        resync = true;
      }
    }
    e->lastPosition = p;
    e->lastRotation = r;
  }
}

void BulletPhysics::Impl::writeBackDynamicBodies() {
  for (Entry* e : order) {
    if (e->kind() != Kind::Dynamic) continue;
    const btTransform& t = e->body->getWorldTransform();
    Transform& tr = e->object->transform();
    tr.setPosition(toGlm(t.getOrigin()));
    tr.setRotation(toGlm(t.getRotation()));
    e->lastPosition = tr.position();
    e->lastRotation = tr.rotation();
    auto* rb = ownComponent<Rigidbody>(*e->object);
    rb->velocity = toGlm(e->body->getLinearVelocity());
    e->lastVelocity = rb->velocity;
  }
}

void BulletPhysics::Impl::reportTriggers() {
  // The pairs overlapping now, by key; most of them were overlapping last step
  // too, and only the new ones get references made.
  overlapping.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const Entry* a = entryOf(m->getBody0());
    const Entry* b = entryOf(m->getBody1());
    if (!a || !b || !(a->trigger() || b->trigger()) || a->objectId == b->objectId) continue;
    bool touchingNow = false;
    for (int j = 0; j < m->getNumContacts() && !touchingNow; ++j) touchingNow = m->getContactPoint(j).getDistance() <= 0;
    if (!touchingNow) continue;
    if (a->objectId > b->objectId) std::swap(a, b);
    overlapping.push_back({PairKey{a->objectId, b->objectId}, a->object, b->object});
  }
  std::sort(overlapping.begin(), overlapping.end(),
            [](const Overlap& x, const Overlap& y) { return x.key < y.key; });

  // Who begins and who ends is settled before anyone hears of it: a
  // component that hears a contact may destroy objects.
  std::vector<Pair> began, ended;
  auto was = touching.begin();
  for (size_t i = 0; i < overlapping.size(); ++i) {
    const Overlap& o = overlapping[i];
    if (i > 0 && overlapping[i - 1].key == o.key) continue;  // two manifolds of one pair
    while (was != touching.end() && was->first < o.key) {
      ended.push_back(was->second);
      was = touching.erase(was);
    }
    if (was != touching.end() && was->first == o.key) {
      ++was;
      continue;
    }
    Pair pair{ObjRef(o.a), ObjRef(o.b)};
    began.push_back(pair);
    touching.emplace_hint(was, o.key, std::move(pair));
  }
  while (was != touching.end()) {
    ended.push_back(was->second);
    was = touching.erase(was);
  }
  for (const Pair& p : began) reportContact(p.first, p.second, true);
  for (const Pair& p : ended) reportContact(p.first, p.second, false);
}

// ---------------------------------------------------------------- the backend

BulletPhysics::BulletPhysics() : impl_(std::make_unique<Impl>()) {}
BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::step(Engine& engine, float dt) {
  ++impl_->steps;
  impl_->sync(engine);
  impl_->moveDrivenBodies(engine, dt);
  impl_->followTransforms();
  if (impl_->resync) impl_->sync(engine);
  // One step of exactly dt: the engine already runs the fixed step.
  impl_->world.stepSimulation(dt, 0);
  impl_->writeBackDynamicBodies();
  impl_->reportTriggers();
}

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

float BulletPhysics::terrainHeight(Engine& engine, glm::vec3 point) {
  for (Component* t : engine.componentsOf(Terrain::staticClass())) {
    if (t->isActiveAndEnabled()) return static_cast<Terrain*>(t)->sampleHeight(point);
  }
  return 0.0f;
}

btDiscreteDynamicsWorld& BulletPhysics::dynamicsWorld() { return impl_->world; }

btRigidBody* BulletPhysics::bodyOf(const Object& object) {
  btRigidBody* found = nullptr;
  for (Entry* e : impl_->order) {
    if (e->object != &object || !e->control->object) continue;
    if (e->collider) return e->body.get();
    if (!found) found = e->body.get();
  }
  return found;
}

std::unique_ptr<btVehicleRaycaster> BulletPhysics::wheelRaycaster(const Object& vehicle) {
  const Object* owner = bodyOwner(vehicle);
  return std::make_unique<WheelRaycaster>(impl_->world, (owner ? owner : &vehicle)->instanceId(), impl_->steps);
}

int BulletPhysics::objectCount() const { return impl_->world.getNumCollisionObjects(); }

std::unique_ptr<PhysicsWorld> makeBulletPhysics() { return std::make_unique<BulletPhysics>(); }

}  // namespace bd
