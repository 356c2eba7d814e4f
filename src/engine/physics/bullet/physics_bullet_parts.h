#pragma once
// The Bullet backend's own parts, shared by its files: what each collision
// object is made from (Entry), the broadphase groups, the world and its
// dispatcher. Only the backend's sources include this.
#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet/bullet_trigger_boxes.h"
#include "platform/engine.h"
#include "engine/physics/bullet/physics_bullet.h"

namespace bd {
namespace bulletparts {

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

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform pose(glm::vec3 p, glm::quat r) { return btTransform(toBt(r), toBt(p)); }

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

inline const Entry* entryOf(const btCollisionObject* o) { return static_cast<const Entry*>(o->getUserPointer()); }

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

}  // namespace bulletparts

using namespace bulletparts;

namespace bulletparts {

// The object whose body a collider belongs to: its own with a Rigidbody, else
// the nearest ancestor with one; null when none has.
inline const Object* bodyOwner(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    if (ownComponent<Rigidbody>(*p)) return p;
  }
  return nullptr;
}

}  // namespace bulletparts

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

  // Everything but the static town, as of the last sync.
  std::vector<Entry*> moving;
  // The static solids around each walker, found once for many of its steps
  // (physics_bullet_walkers.cpp).
  struct Nearby {
    const btCollisionObject* object;
    btScalar distance;  // from the walker's capsule standing at `from`, when last measured
    btVector3 from;
  };
  struct Surroundings {
    long generation = -1;
    btVector3 lo, hi;
    std::vector<Nearby> statics;
  };
  std::unordered_map<const CharacterController*, Surroundings> surroundings;
};

}  // namespace bd
