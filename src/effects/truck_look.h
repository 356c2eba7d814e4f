#pragma once
// The player's truck as it is drawn: its wheels roll with its speed and the
// front pair turn with the steering, the body leans a little on its springs
// (out of a turn, forward under braking, back when it pulls away), the tail
// lamps brighten while it brakes and the white lamps light while it
// reverses; in the cab the steering wheel turns. Only drawn parts move: the
// truck's body, colliders and wheels in the physics stay as they are, so a
// run plays out the same with or without it.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"

namespace bd {

class VehicleController;

// Which lamps show for a truck going at speed (m/s along its heading,
// reversing negative) with these pedals (0..1).
struct TruckLamps {
  bool brake = false;
  bool reverse = false;
};
TruckLamps lampsFor(float speed, float throttle, float brake);

// How far a wheel of that radius turns about its axle in dt, degrees; forward
// positive.
float wheelTurnDegrees(float speed, float dt, float radius);

// A lean that follows its target like a damped spring, so a sudden stop
// dips the nose and lets it settle rather than snapping.
struct SpringLean {
  float angle = 0.0f;  // degrees
  float rate = 0.0f;   // degrees a second
  void step(float target, float dt);
};

// The lean (degrees) the body settles at under these accelerations (m/s²):
// sideways toward the truck's right and along its heading.
glm::vec2 leanTarget(float sideways, float forward);  // x: roll, y: pitch

class TruckLook : public Component {
  BD_COMPONENT(TruckLook)
 public:
  static void describe(ClassBuilder<TruckLook>& c);
  void start() override;
  void lateUpdate() override;
  void onDisable() override;

  // Every wheel (turned about its own x axle); the steered ones also turn
  // about the vertical by the truck's steering.
  std::vector<ObjRef> wheels;
  std::vector<ObjRef> steeredWheels;
  // What rides on the springs. Each part's parent stands at the truck's
  // origin, unturned, so one pivot serves them all.
  std::vector<ObjRef> sprung;
  glm::vec3 leanPivot{0.0f, 0.9f, 0.0f};
  float wheelRadius = 0.5f;
  // The cab's steering wheel, seen from the driver's seat: it turns about its
  // own axis (y) by the front wheels' angle times this. Less than a real
  // truck's, so the mark on its rim stays in sight up to a full lock.
  ObjRef steeringWheel;
  float steeringWheelRatio = 2.5f;
  // The lamps: the first material of each is recoloured.
  std::vector<ObjRef> brakeLamps;
  std::vector<ObjRef> reverseLamps;
  glm::vec4 brakeOn{1.0f, 0.12f, 0.08f, 1.0f};
  glm::vec4 reverseOn{1.0f, 1.0f, 0.97f, 1.0f};

  // Read-only for scripts: what shows now.
  bool braking = false;
  bool reversing = false;
  float roll = 0.0f, pitch = 0.0f;
  float wheelTurn = 0.0f;

 private:
  struct Rest {
    ObjRef object;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct LampLook {
    ObjRef object;
    glm::vec4 color{1.0f};
    std::string shader;
  };
  std::vector<Rest> rests(const std::vector<ObjRef>& parts) const;
  std::vector<LampLook> looks(const std::vector<ObjRef>& lamps) const;
  void showLamps(std::vector<LampLook>& lamps, bool on, glm::vec4 onColor);
  void restore();

  VehicleController* vehicle_ = nullptr;
  std::vector<Rest> wheelRest_, sprungRest_, steeringRest_;
  std::vector<LampLook> brakeLook_, reverseLook_;
  SpringLean rollSpring_, pitchSpring_;
  float lastSpeed_ = 0.0f;
  glm::vec3 lastHeading_{0.0f};
  bool started_ = false;
};

}  // namespace bd
