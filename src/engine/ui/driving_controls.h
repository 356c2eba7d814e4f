#pragma once
// The truck's on-screen controls as a finger meets them: pedals and arrows
// sized in millimetres whatever the screen, and the steering wheel turned by
// a drag round its centre or sideways across it.
#include <map>

#include <glm/glm.hpp>

#include "platform/handle.h"

namespace bd {

class Engine;
class Object;
class VehicleController;
struct UiLayout;

// The player's truck: the first active vehicle controller, or null.
const VehicleController* firstTruck(const Engine& engine);
// The widget that shows object in the layout, or -1.
int nodeOf(const UiLayout& layout, const Object* object);
// Whether node is ancestor or lies inside it.
bool isUnder(const UiLayout& layout, int node, int ancestor);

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
  // Inside this share of the radius a drag only steers sideways.
  static constexpr float kHub = 0.25f;
  // Radians of turn for a sideways drag of one radius.
  static constexpr float kSideways = 1.2f;

 private:
  struct Drag {
    ObjRef truck;
    glm::vec2 centre{0};
    float radius = 1.0f;
    glm::vec2 last{0};   // where the pointer was
    float turn = 0.0f;   // radians, right positive
  };
  void apply(const Drag& d, float wheelAngle);
  std::map<long, Drag> drags_;
};

}  // namespace bd
