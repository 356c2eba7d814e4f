#pragma once
// The truck's on-screen controls as a finger meets them: pedals and arrows
// sized in millimetres whatever the screen, and the steering wheel turned by
// dragging round its centre.
#include <map>

#include <glm/glm.hpp>

#include "platform/handle.h"

namespace bd {

class Engine;
struct UiLayout;

// Grows each truck's pedals, arrows and wheel (and what they hold) about
// their centres where they would be smaller than a thumb can find: pedals and
// arrows at least kControlMm on their short side, the wheel kWheelMm.
constexpr float kControlMm = 12.0f;
constexpr float kWheelMm = 30.0f;
void sizeDrivingControls(UiLayout& layout, const Engine& engine, float pixelsPerMm);

class WheelDrag {
 public:
  // A pointer went down (interface units): it turns the wheel when it is on one.
  void down(long id, glm::vec2 point, const UiLayout& layout, const Engine& engine);
  void move(long id, glm::vec2 point);
  // Let go, the wheel springs back to straight ahead.
  void up(long id);
  void cancelAll();
  bool dragging() const { return !drags_.empty(); }

  // How far the wheel turns either way, in radians of the drag round it.
  static constexpr float kFullTurn = 2.35f;

 private:
  struct Drag {
    ObjRef truck;
    glm::vec2 centre{0};
    float lastAngle = 0.0f;  // the pointer's, round the centre
    float turn = 0.0f;       // radians, right positive
  };
  void apply(const Drag& d, float wheelAngle);
  std::map<long, Drag> drags_;
};

}  // namespace bd
