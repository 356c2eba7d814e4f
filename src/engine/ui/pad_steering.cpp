/*
 * Each call of feed clamps the summed axis, passes it to the input and steers the first active
 * vehicle controller by its wheel angle or by held arrow keys. Member flags remember what the
 * stick holds. Keys therefore change only when the stick crosses a limit, and losing the last pad
 * clears the axis once.
 */
#include "engine/ui/pad_steering.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/interface_input.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/vehicle.h"

namespace bd {

namespace {

void holdByStick(Input& input, Key key, bool& held, bool want) {
  if (want && !held) input.pressKey(key);
  if (!want && held) input.releaseKey(key);
  held = want;
}

}  // namespace

float PadSteering::deadZoned(float v) {
  constexpr float kDeadZone = 0.15f;
  const float size = std::fabs(v);
  if (size < kDeadZone) return 0.0f;
  // Rescaled so the output rises from 0 at the zone's edge without a jump: 0.575 gives 0.425 /
  // 0.85 = 0.5.
  return std::copysign(std::min(1.0f, (size - kDeadZone) / (1.0f - kDeadZone)), v);
}

void PadSteering::steer(Engine& engine, const InterfaceInput& ui, float x) {
  VehicleController* truck = nullptr;
  for (Component* c : engine.componentsOf(VehicleController::staticClass())) {
    if (c->isActiveAndEnabled()) truck = static_cast<VehicleController*>(c);
    if (truck) break;
  }
  const bool viaWheel = truck && truck->wheelSteering && !truck->tiltSteering && !ui.wheelDragging();
  // A centred stick writes one last 0, then leaves wheelAngle alone so that it does not overwrite
  // other steering.
  if (viaWheel && (x != 0.0f || padTurnedWheel_)) {
    truck->wheelAngle = x;
    padTurnedWheel_ = x != 0.0f;
  }
  const bool viaKeys = truck && !truck->wheelSteering && !truck->tiltSteering;
  // If the steering mode changes or no truck is active, viaKeys is false and a held key is
  // released.
  holdByStick(engine.input(), Key::Left, stickLeft_, viaKeys && x < -0.5f);
  holdByStick(engine.input(), Key::Right, stickRight_, viaKeys && x > 0.5f);
}

void PadSteering::feed(Engine& engine, const InterfaceInput& ui, bool anyPad, glm::vec2 axis) {
  Input& input = engine.input();
  if (!anyPad) {
    if (padSteered_) {
      input.setAxis({0.0f, 0.0f});
      steer(engine, ui, 0.0f);
    }
    padSteered_ = false;
    return;
  }
  axis = glm::clamp(axis, glm::vec2(-1.0f), glm::vec2(1.0f));
  input.setAxis(axis);
  steer(engine, ui, axis.x);
  padSteered_ = true;
}

}  // namespace bd
