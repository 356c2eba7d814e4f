#pragma once
// Gamepads' sticks and triggers as the truck's controls, the same in the
// desktop window and the browser page: the stick steers the way the truck is
// set to (it turns the on-screen wheel, or holds an arrow key; with tilt
// steering the axis does it), the triggers give throttle less brake.
#include <glm/glm.hpp>

namespace bd {

class Engine;
class InterfaceInput;

class PadSteering {
 public:
  // A stick or trigger position in -1..1 (0..1) with the resting wobble cut off.
  static float deadZoned(float v);
  // Once a frame: the pads' axes added up (x steer, y throttle less brake),
  // or anyPad false when none is connected.
  void feed(Engine& engine, const InterfaceInput& ui, bool anyPad, glm::vec2 axis);

 private:
  void steer(Engine& engine, const InterfaceInput& ui, float x);
  bool padSteered_ = false;  // the axis was last set by a pad
  bool padTurnedWheel_ = false;
  bool stickLeft_ = false, stickRight_ = false;  // the stick holding an arrow key
};

}  // namespace bd
