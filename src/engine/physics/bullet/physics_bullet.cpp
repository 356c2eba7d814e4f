#include "engine/physics/bullet/physics_bullet.h"

#include <algorithm>

#include "engine/physics/bullet/physics_bullet_parts.h"
#include "engine/physics/bullet/vehicle_bullet.h"

namespace bd {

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
  surroundings.clear();  // walkers gather theirs again from the new picture
  moving.clear();
  for (Entry* e : order) {
    if (e->kind() != Kind::Static) moving.push_back(e);
  }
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

float BulletPhysics::terrainHeight(Engine& engine, glm::vec3 point) {
  for (Component* t : engine.componentsOf(Terrain::staticClass())) {
    if (t->isActiveAndEnabled()) return static_cast<Terrain*>(t)->sampleHeight(point);
  }
  return 0.0f;
}

namespace {

// Only what stands still: static solids and the ground, not triggers, bodies,
// walkers or what another engine part added to the world.
struct StillSolidsRay : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Entry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return e && e->kind() == Kind::Static && !e->trigger() && !e->character();
  }
};

}  // namespace

std::optional<RayHit> BulletPhysics::castRay(Engine&, glm::vec3 from, glm::vec3 to) {
  if (glm::dot(to - from, to - from) < 1e-12f) return std::nullopt;
  StillSolidsRay ray(toBt(from), toBt(to));
  impl_->world.rayTest(toBt(from), toBt(to), ray);
  if (!ray.hasHit()) return std::nullopt;
  RayHit hit;
  hit.fraction = ray.m_closestHitFraction;
  hit.point = toGlm(ray.m_hitPointWorld);
  hit.normal = toGlm(ray.m_hitNormalWorld.normalized());
  return hit;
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

std::unique_ptr<VehicleBody> BulletPhysics::makeVehicle(Object& object) {
  btRigidBody* body = bodyOf(object);
  if (!body || !BulletVehicle::canCarry(*body)) return nullptr;
  return std::make_unique<BulletVehicle>(*this, *body, object);
}

int BulletPhysics::objectCount() const { return impl_->world.getNumCollisionObjects(); }

std::unique_ptr<PhysicsWorld> makeBulletPhysics() { return std::make_unique<BulletPhysics>(); }

}  // namespace bd
