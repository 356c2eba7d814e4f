#include "engine/ui/driving_controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/vehicle.h"
#include "engine/ui/ui_layout.h"

namespace bd {

namespace {

constexpr float kPi = 3.14159265f;

// Scales the node and everything inside it about the node's centre.
void resizeTree(UiLayout& layout, int node, float factor) {
  const glm::vec2 centre = (layout.nodes[node].min + layout.nodes[node].max) * 0.5f;
  for (int i = node; i < static_cast<int>(layout.nodes.size()) && isUnder(layout, i, node); ++i) {
    UiNode& n = layout.nodes[i];
    n.min = centre + (n.min - centre) * factor;
    n.max = centre + (n.max - centre) * factor;
    n.scale *= factor;
  }
}

// Moves the node and everything inside it.
void shiftTree(UiLayout& layout, int node, glm::vec2 by) {
  for (int i = node; i < static_cast<int>(layout.nodes.size()) && isUnder(layout, i, node); ++i) {
    UiNode& n = layout.nodes[i];
    n.min += by;
    n.max += by;
    n.clip += glm::vec4(by, by);
  }
}

// Grown controls that came to overlap (a phone held upright has little
// width for the arrows and the pedals) move apart along the axis where they
// overlap least, then back inside the screen.
void separate(UiLayout& layout, const std::vector<int>& controls) {
  for (int round = 0; round < 4; ++round) {
    bool moved = false;
    for (size_t a = 0; a < controls.size(); ++a) {
      for (size_t b = a + 1; b < controls.size(); ++b) {
        const UiNode& p = layout.nodes[controls[a]];
        const UiNode& q = layout.nodes[controls[b]];
        const glm::vec2 overlap = glm::min(p.max, q.max) - glm::max(p.min, q.min);
        if (overlap.x <= 0.0f || overlap.y <= 0.0f) continue;
        const int axis = overlap.x <= overlap.y ? 0 : 1;
        const float apart = (overlap[axis] + 1.0f) * 0.5f;
        const float side = (p.min[axis] + p.max[axis]) <= (q.min[axis] + q.max[axis]) ? 1.0f : -1.0f;
        glm::vec2 by(0.0f);
        by[axis] = apart * side;
        shiftTree(layout, controls[a], -by);
        shiftTree(layout, controls[b], by);
        moved = true;
      }
    }
    for (int c : controls) {
      const UiNode& n = layout.nodes[c];
      const glm::vec2 in = glm::max(-n.min, glm::vec2(0.0f)) - glm::max(n.max - layout.canvasSize, glm::vec2(0.0f));
      if (in != glm::vec2(0.0f)) shiftTree(layout, c, in);
    }
    if (!moved) return;
  }
}

float wrapAngle(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

}  // namespace

const VehicleController* firstTruck(const Engine& engine) {
  for (Component* c : engine.componentsOf(VehicleController::staticClass())) {
    if (c->isActiveAndEnabled()) return static_cast<const VehicleController*>(c);
  }
  return nullptr;
}

int nodeOf(const UiLayout& layout, const Object* object) {
  if (!object) return -1;
  for (int i = 0; i < static_cast<int>(layout.nodes.size()); ++i) {
    if (layout.nodes[i].object == object) return i;
  }
  return -1;
}

bool isUnder(const UiLayout& layout, int node, int ancestor) {
  for (int i = node; i >= 0; i = layout.nodes[i].parent) {
    if (i == ancestor) return true;
  }
  return false;
}

void sizeDrivingControls(UiLayout& layout, const Engine& engine, float pixelsPerMm) {
  const VehicleController* truck = firstTruck(engine);
  if (!truck || pixelsPerMm <= 0 || layout.pixelsPerUnit <= 0) return;
  const float unitsPerMm = pixelsPerMm / layout.pixelsPerUnit;
  const std::pair<const ObjRef*, float> controls[] = {
      {&truck->throttlePedal, kControlMm}, {&truck->brakePedal, kControlMm}, {&truck->leftArrow, kControlMm},
      {&truck->rightArrow, kControlMm},    {&truck->wheel, kWheelMm},
  };
  std::vector<int> grown;
  for (const auto& [ref, mm] : controls) {
    const int node = nodeOf(layout, ref->get());
    if (node < 0) continue;
    const glm::vec2 size = layout.nodes[node].max - layout.nodes[node].min;
    const float shortSide = std::min(size.x, size.y);
    if (shortSide <= 0) continue;
    // A physical minimum: on a small phone-like screen the controls grow to
    // stay pressable; on a big desktop screen they keep their drawn size.
    const float scale = mm * unitsPerMm / shortSide;
    if (scale <= 1.0f) continue;
    resizeTree(layout, node, scale);
    // A grown control must not be cut off by the area it was clipped to before.
    for (int i = node; i < static_cast<int>(layout.nodes.size()) && isUnder(layout, i, node); ++i) {
      UiNode& n = layout.nodes[i];
      n.clip = glm::vec4(std::min(n.clip.x, n.min.x), std::min(n.clip.y, n.min.y), std::max(n.clip.z, n.max.x),
                         std::max(n.clip.w, n.max.y));
    }
    grown.push_back(node);
  }
  if (grown.empty()) return;
  // The others stay where they are drawn, but the grown ones keep clear of them too.
  std::vector<int> all = grown;
  for (const auto& [ref, mm] : controls) {
    const int node = nodeOf(layout, ref->get());
    if (node >= 0 && std::find(all.begin(), all.end(), node) == all.end()) all.push_back(node);
  }
  separate(layout, all);
}

void WheelDrag::down(long id, glm::vec2 point, const UiLayout& layout, const Engine& engine) {
  up(id);  // a press the pointer never let go of ends here
  const VehicleController* truck = firstTruck(engine);
  if (!truck || !truck->wheelSteering) return;
  const int wheel = nodeOf(layout, truck->wheel.get());
  const int hit = pickNode(layout, point);
  if (wheel < 0 || hit < 0 || !isUnder(layout, hit, wheel)) return;
  const UiNode& n = layout.nodes[wheel];
  Drag d;
  d.truck = ObjRef(&truck->object());
  d.centre = (n.min + n.max) * 0.5f;
  d.radius = std::max(1.0f, std::min(n.max.x - n.min.x, n.max.y - n.min.y) * 0.5f);
  d.last = point;
  d.turn = truck->wheelAngle * kFullTurn;
  drags_[id] = d;
}

void WheelDrag::move(long id, glm::vec2 point) {
  auto it = drags_.find(id);
  if (it == drags_.end()) return;
  Drag& d = it->second;
  const glm::vec2 step = point - d.last;
  const glm::vec2 from = d.last - d.centre;
  const float reach = glm::length(from);
  float turn = 0.0f;
  if (reach < d.radius * kHub) {
    // At the hub the angle round the centre means nothing: sideways steers.
    turn = step.x / d.radius * kSideways;
  } else {
    // Round the centre the wheel follows the finger as a real one would
    // (clockwise on the screen, y up, turns right); a drag toward or away
    // from the centre steers by how far it goes sideways.
    const glm::vec2 to = point - d.centre;
    if (glm::length(to) >= 1.0f) turn -= wrapAngle(std::atan2(to.y, to.x) - std::atan2(from.y, from.x));
    const glm::vec2 out = from / reach;
    turn += glm::dot(out, step) * out.x / d.radius * kSideways;
  }
  d.turn = std::clamp(d.turn + turn, -kFullTurn, kFullTurn);
  d.last = point;
  apply(d, d.turn / kFullTurn);
}

void WheelDrag::up(long id) {
  auto it = drags_.find(id);
  if (it == drags_.end()) return;
  apply(it->second, 0.0f);
  drags_.erase(it);
}

void WheelDrag::cancelAll() {
  for (auto& [id, d] : drags_) apply(d, 0.0f);
  drags_.clear();
}

void WheelDrag::apply(const Drag& d, float wheelAngle) {
  if (Object* truck = d.truck.get()) {
    if (auto* vehicle = truck->get<VehicleController>()) vehicle->wheelAngle = wheelAngle;
  }
}

}  // namespace bd
