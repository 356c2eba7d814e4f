/*
 * Fades an object's materials while it blocks a camera's sight. hides() tests the segments from
 * the eye to given points against the boxes of the object's visible renderers; CameraManager
 * stores the answer in inTheWay, and lateUpdate() passes it to follow(), which moves one opacity
 * for the whole object and writes it into the material colours.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/class_builder.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/vehicle.h"

namespace bd {

void SeeThrough::describe(ClassBuilder<SeeThrough>& c) {
  c.field("faded", &SeeThrough::faded);
  c.field("fadeSeconds", &SeeThrough::fadeSeconds);
  c.field("opacity", &SeeThrough::opacity);
  c.field("inTheWay", &SeeThrough::inTheWay);
}
BD_REGISTER(SeeThrough)

namespace {

// An inactive object ends the walk for its whole subtree.
template <class Visit>
void eachRenderer(const Object& o, const Visit& visit) {
  if (!o.activeInHierarchy()) return;
  if (MeshRenderer* r = o.get<MeshRenderer>(); r && r->enabled() && r->visible) visit(*r);
  for (const Object* child : o.children()) eachRenderer(*child, visit);
}

// Whether the segment a..b meets the unit box (-0.5 .. 0.5 on each axis).
bool segmentMeetsUnitBox(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = b - a;
  // The share of the segment inside all slabs so far: x from -2 to 2 gives 0.375 to 0.625.
  float enter = 0.0f, leave = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces, so dividing by d is no use; the start alone decides.
    if (std::abs(d[i]) < 1e-7f) {
      if (a[i] < -0.5f || a[i] > 0.5f) return false;
      continue;
    }
    float t0 = (-0.5f - a[i]) / d[i], t1 = (0.5f - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

bool SeeThrough::hides(glm::vec3 eye, const std::vector<glm::vec3>& points) const {
  bool hit = false;
  eachRenderer(object(), [&](MeshRenderer& r) {
    // The walk has no early exit, so later renderers return here.
    if (hit) return;
    // In the renderer's own box, as the scene draws it (its size scales the unit mesh).
    const glm::mat4 toBox = glm::inverse(glm::scale(r.transform().localToWorld(), r.size));
    const glm::vec3 from = glm::vec3(toBox * glm::vec4(eye, 1.0f));
    for (glm::vec3 p : points) {
      if (segmentMeetsUnitBox(from, glm::vec3(toBox * glm::vec4(p, 1.0f)))) {
        hit = true;
        return;
      }
    }
  });
  return hit;
}

void SeeThrough::lateUpdate() { follow(inTheWay, time().deltaTime()); }

void SeeThrough::follow(bool hiding, float dt) {
  const float low = std::clamp(faded, 0.0f, 1.0f);
  // A full fade takes fadeSeconds whatever the floor: 0.2 over 0.5 s gives 1.6 a second.
  const float rate = (1.0f - low) / std::max(fadeSeconds, 1e-3f);
  const float before = opacity;
  opacity = hiding ? std::max(low, opacity - rate * dt) : std::min(1.0f, opacity + rate * dt);
  if (opacity == before) return;
  eachRenderer(object(), [&](MeshRenderer& r) {
    for (const MaterialPtr& m : r.materials) {
      if (!m) continue;
      auto it = std::find_if(own_.begin(), own_.end(), [&](const auto& e) { return e.first == m; });
      // The alpha from before the first fade is kept, so repeated fades don't compound: 0.8 at
      // opacity 0.5 gives 0.4.
      if (it == own_.end()) it = own_.insert(own_.end(), {m, m->color().w});
      glm::vec4 c = m->color();
      c.w = it->second * opacity;
      m->setColor("_Color", c);
    }
  });
}

}  // namespace bd
