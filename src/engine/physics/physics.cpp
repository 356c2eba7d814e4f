/*
 * Registers the fields of the physics components and supplies a simple backend that works on
 * axis-aligned boxes instead of a rigid-body solver. A step first moves the bodies by their
 * velocity, then compares collider boxes in pairs and reports the trigger contacts that began or
 * ended since the step before. That comparison rests on the contact set kept between steps, which
 * is replaced once the reports are out. Ray casts use the same world boxes, so a turned collider
 * is met at its hull and not at its real faces.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/physics/kinematic_vehicle.h"
#include "platform/engine.h"

namespace bd {

void Collider::describe(ClassBuilder<Collider>& c) {
  c.field("shape", &Collider::shape);
  c.field("size", &Collider::size);
  c.field("center", &Collider::center);
  c.field("isTrigger", &Collider::isTrigger);
}
BD_REGISTER(Collider)

void Rigidbody::describe(ClassBuilder<Rigidbody>& c) {
  c.field("velocity", &Rigidbody::velocity);
  c.field("isKinematic", &Rigidbody::isKinematic);
  c.field("useGravity", &Rigidbody::useGravity);
  c.field("mass", &Rigidbody::mass);
}
BD_REGISTER(Rigidbody)

void CharacterController::describe(ClassBuilder<CharacterController>& c) {
  c.field("radius", &CharacterController::radius);
  c.field("height", &CharacterController::height);
}
BD_REGISTER(CharacterController)

void CharacterController::move(glm::vec3 delta) {
  // The backend answers with the displacement it allows, not a position, so the result is added to
  // where the object stands.
  glm::vec3 moved = engine().physics().moveCharacter(*this, delta);
  transform().setPosition(transform().position() + moved);
}

void Terrain::describe(ClassBuilder<Terrain>& c) {
  c.field("size", &Terrain::size);
  c.field("baseHeight", &Terrain::baseHeight);
  c.field("slope", &Terrain::slope);
}
BD_REGISTER(Terrain)

float Terrain::sampleHeight(glm::vec3 p) const {
  glm::vec3 origin = object().transform().position();
  // The slope is rise per unit along X and Z, measured from the object's position: with origin.y
  // 2, baseHeight 1 and slope.x 0.1, a point 10 further along X gives 4. The height of p itself
  // plays no part.
  return origin.y + baseHeight + slope.x * (p.x - origin.x) + slope.y * (p.z - origin.z);
}

namespace {

struct Box {
  glm::vec3 lo, hi;
};

Box worldBox(const Collider& c) {
  const Transform& t = c.object().transform();
  glm::vec3 half = 0.5f * c.size * glm::abs(t.lossyScale());
  // Other shapes take size.x as their width along both X and Z, and size.z is ignored.
  if (c.shape != "box") half = glm::vec3(0.5f * c.size.x, 0.5f * c.size.y, 0.5f * c.size.x) * glm::abs(t.lossyScale());
  glm::vec3 centre = t.position() + t.rotation() * c.center;
  // Rotated boxes are bounded by their axis-aligned hull; good enough for zones.
  glm::mat3 r = glm::mat3_cast(t.rotation());
  glm::vec3 ext(0.0f);
  // Each turned half-axis adds its absolute reach along the world axes. Half extents (1, 1, 3)
  // turned 45 degrees about Y reach about 0.71 + 2.12 = 2.83 along both X and Z.
  for (int i = 0; i < 3; ++i) ext += glm::abs(r[i]) * half[i];
  return Box{centre - ext, centre + ext};
}

// Where a segment enters a box, by its slabs; from inside it meets nothing.
std::optional<RayHit> enterBox(const Box& box, glm::vec3 from, glm::vec3 to) {
  const glm::vec3 d = to - from;
  float enter = 0.0f, leave = 1.0f;
  int axis = -1;
  float side = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A segment parallel to this pair of faces never crosses them: it misses if it lies outside
    // them, otherwise the other axes decide. This also avoids dividing by zero.
    if (std::abs(d[i]) < 1e-9f) {
      if (from[i] < box.lo[i] || from[i] > box.hi[i]) return std::nullopt;
      continue;
    }
    float t1 = (box.lo[i] - from[i]) / d[i], t2 = (box.hi[i] - from[i]) / d[i], s = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    // The last slab entered gives the face that is hit. From x = -3 to 5 against a box from -1 to
    // 1, t1 is 0.25 and t2 is 0.5, so the hit lies at x = -1 with its normal toward -X.
    if (t1 > enter) {
      enter = t1;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return std::nullopt;
  }
  // No slab was entered after fraction 0, so the segment began inside the box or on its surface.
  if (axis < 0) return std::nullopt;
  RayHit hit;
  hit.fraction = enter;
  hit.point = from + d * enter;
  hit.normal = glm::vec3(0.0f);
  hit.normal[axis] = side;
  return hit;
}

// A collider moves when its object or an ancestor carries a body.
bool standsStill(const Collider& c) {
  // The mere presence of a Rigidbody counts; whether it is enabled or kinematic is not asked.
  for (const Object* o = &c.object(); o; o = o->parent()) {
    if (o->get<Rigidbody>()) return false;
  }
  return true;
}

bool overlap(const Box& a, const Box& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
         b.lo.z <= a.hi.z;
}

// Moves bodies by their velocity and reports trigger overlaps by axis-aligned
// boxes. The Bullet backend replaces it in the driving build.
class BasicPhysics : public PhysicsWorld {
 public:
  void step(Engine& engine, float dt) override {
    std::vector<Collider*> colliders;
    for (Component* c : engine.componentsOf(Collider::staticClass())) {
      if (c->isActiveAndEnabled()) colliders.push_back(static_cast<Collider*>(c));
    }
    // Contacts left from the last step keep the step going even with no colliders, or their exits
    // would never be reported.
    if (colliders.empty() && touching_.empty() && engine.componentsOf(Rigidbody::staticClass()).empty()) return;
    for (Component* c : engine.componentsOf(Rigidbody::staticClass())) {
      auto* body = static_cast<Rigidbody*>(c);
      if (!body->isActiveAndEnabled() || body->isKinematic) continue;
      Transform& t = body->transform();
      t.setPosition(t.position() + body->velocity * dt);
    }
    // Contacts are kept per pair of objects, so several overlapping colliders on the same two
    // objects make one contact.
    std::set<std::pair<ObjectControl*, ObjectControl*>> now;
    std::map<std::pair<ObjectControl*, ObjectControl*>, std::pair<ObjRef, ObjRef>> refs;
    for (size_t i = 0; i < colliders.size(); ++i) {
      for (size_t j = i + 1; j < colliders.size(); ++j) {
        Collider* a = colliders[i];
        Collider* b = colliders[j];
        if (!a->isTrigger && !b->isTrigger) continue;
        if (&a->object() == &b->object()) continue;
        if (!overlap(worldBox(*a), worldBox(*b))) continue;
        auto key = std::make_pair(a->object().control().get(), b->object().control().get());
        // Ordering the two pointers makes (a, b) and (b, a) the same key, whichever collider is
        // listed first.
        if (key.first > key.second) std::swap(key.first, key.second);
        now.insert(key);
        refs[key] = {ObjRef(&a->object()), ObjRef(&b->object())};
      }
    }
    for (const auto& key : now) {
      if (touching_.count(key)) continue;
      auto [a, b] = refs[key];
      reportContact(a, b, true);
    }
    for (const auto& [key, pair] : touchingRefs_) {
      if (now.count(key)) continue;
      reportContact(pair.first, pair.second, false);
    }
    // Replaced only after both loops, which need the old contacts to tell a new overlap from a
    // lasting one.
    touching_ = std::move(now);
    touchingRefs_ = std::move(refs);
  }

  glm::vec3 moveCharacter(CharacterController&, glm::vec3 delta) override { return delta; }

  // Meets the nearest enabled, solid collider that has no Rigidbody on its object or above it; on
  // equal fractions the first one found stays.
  std::optional<RayHit> castRay(Engine& engine, glm::vec3 from, glm::vec3 to) override {
    std::optional<RayHit> best;
    for (Component* c : engine.componentsOf(Collider::staticClass())) {
      const auto* collider = static_cast<const Collider*>(c);
      if (!collider->isActiveAndEnabled() || collider->isTrigger || !standsStill(*collider)) continue;
      auto hit = enterBox(worldBox(*collider), from, to);
      if (hit && (!best || hit->fraction < best->fraction)) best = hit;
    }
    return best;
  }

  // The first enabled terrain answers, even for a point beyond its size; without one the ground is
  // at 0.
  float terrainHeight(Engine& engine, glm::vec3 point) override {
    for (Component* t : engine.componentsOf(Terrain::staticClass())) {
      if (t->isActiveAndEnabled()) return static_cast<Terrain*>(t)->sampleHeight(point);
    }
    return 0.0f;
  }

  std::unique_ptr<VehicleBody> makeVehicle(Object& object) override { return makeKinematicVehicle(object); }

 private:
  std::set<std::pair<ObjectControl*, ObjectControl*>> touching_;
  std::map<std::pair<ObjectControl*, ObjectControl*>, std::pair<ObjRef, ObjRef>> touchingRefs_;
};

}  // namespace

std::unique_ptr<PhysicsWorld> makeBasicPhysics() { return std::make_unique<BasicPhysics>(); }

void reportContact(const ObjRef& a, const ObjRef& b, bool enter) {
  // An object destroyed while in contact leaves an empty reference, and then neither side is told.
  if (!a || !b) return;
  for (const auto& c : a->components()) {
    if (!c->isActiveAndEnabled()) continue;
    enter ? c->onTriggerEnter(*b) : c->onTriggerExit(*b);
  }
  // Handlers on the first object may have destroyed either one, so both are tested again before
  // the second is told.
  if (!a || !b) return;
  for (const auto& c : b->components()) {
    if (!c->isActiveAndEnabled()) continue;
    enter ? c->onTriggerEnter(*a) : c->onTriggerExit(*a);
  }
}

}  // namespace bd
