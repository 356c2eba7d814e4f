/*
 * Keeps a fade and a wheel turn between frames and lays them on a layout. advance() moves both on
 * with time, while apply() only reads them and writes to the nodes. It multiplies opacities, so a
 * layout must be freshly built for each apply().
 */
#include "engine/ui/control_faces.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"
#include "engine/ui/driving_controls.h"
#include "engine/ui/ui_layout.h"

namespace bd {

namespace {

float approach(float from, float to, float step) {
  return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

}  // namespace

void ControlFaces::advance(const Engine& engine, float dt, bool wheelDragged) {
  // A frame of 0.035 seconds moves the opacity by a tenth.
  opacity_ = approach(opacity_, shown_ ? 1.0f : 0.0f, dt / kFadeSeconds);
  const VehicleController* truck = firstTruck(engine);
  if (!truck) {
    turn_ = 0.0f;
    return;
  }
  const float wanted = std::clamp(wheelDragged ? truck->wheelAngle : truck->steerInput, -1.0f, 1.0f);
  // From straight to full lock takes a sixth of a second.
  turn_ = wheelDragged ? wanted : approach(turn_, wanted, kWheelRate * dt);
}

void ControlFaces::apply(UiLayout& layout, const Engine& engine) const {
  // A button's picture and everything on it darken together while it is held.
  for (UiNode& n : layout.nodes) {
    const bool own = n.button && n.button->pressed && n.button->interactable;
    // Reads a mark set earlier in this pass, so parents must stand before their children in nodes.
    n.pressed = own || (n.parent >= 0 && layout.nodes[n.parent].pressed);
  }
  const VehicleController* truck = firstTruck(engine);
  if (!truck) return;
  for (const ObjRef* control : {&truck->throttlePedal, &truck->brakePedal, &truck->leftArrow, &truck->rightArrow,
                                &truck->wheel}) {
    const int node = nodeOf(layout, control->get());
    if (node < 0) continue;
    const bool isWheel = control == &truck->wheel;
    const glm::vec2 centre = (layout.nodes[node].min + layout.nodes[node].max) * 0.5f;
    // The walk ends at the first node outside the control, so its parts must follow it without a
    // gap.
    for (int i = node; i < static_cast<int>(layout.nodes.size()) && isUnder(layout, i, node); ++i) {
      UiNode& n = layout.nodes[i];
      n.opacity *= opacity_;
      if (isWheel) {
        // Turning right turns the wheel clockwise on the screen (y up).
        n.angle = -turn_ * WheelDrag::kFullTurn;
        n.turnCentre = centre;
      }
    }
  }
}

}  // namespace bd
