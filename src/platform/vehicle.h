#pragma once
// The player's truck: a wheeled vehicle that reads its own controls every
// physics step (keys, a stick or tilt, its on-screen pedals, arrows and
// steering wheel), and the camera manager that cycles the driving views.
// The game only switches the two steering settings; a bot drives through the
// autopilot inputs. The truck's body is the physics backend's vehicle
// (PhysicsWorld::makeVehicle) on its object's Rigidbody: on Bullet a raycast
// vehicle on a body under gravity, on the basic backend a car without springs.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class Camera;
class PhysicsWorld;
class VehicleBody;

class VehicleController : public Component {
  BD_COMPONENT(VehicleController)
 public:
  VehicleController();
  ~VehicleController() override;
  static void describe(ClassBuilder<VehicleController>& c);
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onDisable() override;

  // Steer with the on-screen wheel (arrows hidden) / by tilting the device.
  // A change takes effect from the next frame.
  bool wheelSteering = false;
  bool tiltSteering = false;
  // Set while the game has taken control away (pick-up, panels): the truck holds still.
  bool controlsLocked = false;
  // The driving overlay. While the game hides it (a pick-up, a tutorial page,
  // the time-out offer) the truck holds still, as it does while controlsLocked.
  ObjRef controlsGroup;

  // The on-screen controls; each is pressed while its Button is.
  ObjRef throttlePedal, brakePedal, leftArrow, rightArrow;
  // The steering wheel, shown instead of the arrows with wheelSteering on.
  ObjRef wheel;
  // The wheel's turn, -1 (full left) .. 1 (full right); the window sets it from a drag.
  float wheelAngle = 0.0f;

  // An automated driver's inputs, used instead of the player's while autopilot is on:
  // throttle and brake 0..1 (brake at a standstill reverses), steer -1..1.
  bool autopilot = false;
  float throttle = 0.0f;
  float brake = 0.0f;
  float steer = 0.0f;

  // Read-only for scripts: the speed along the truck's heading, reversing negative.
  float speedKmh = 0.0f;
  float speed() const { return speedKmh / 3.6f; }
  // The front wheels' angle in degrees; positive turns right.
  float steerDegrees = 0.0f;
  // The steering asked for at the last physics step, -1 (full left) .. 1
  // (full right), whoever asked (keys, wheel, tilt, autopilot); what the
  // on-screen wheel shows.
  float steerInput = 0.0f;
  // The pedals asked for at the last physics step, 0..1, whoever asked (the
  // lamps light from them); a held truck asks for none.
  float throttleInput = 0.0f;
  float brakeInput = 0.0f;

  // Tuning, whatever the truck weighs: top speeds in m/s, and the full
  // throttle's and the full brake's pull on level ground in m/s².
  float topSpeed = 14.0f;
  float reverseTopSpeed = 5.0f;
  float acceleration = 2.5f;
  float deceleration = 7.0f;
  // The wheels' largest angle at a standstill and at top speed, in degrees.
  float maxSteerAngle = 35.0f;
  float minSteerAngle = 8.0f;

 private:
  struct Drive {
    float throttle = 0.0f, brake = 0.0f, steer = 0.0f;
  };
  Drive playerDrive() const;
  bool held() const;
  void showSteeringControls();

  std::unique_ptr<VehicleBody> vehicle_;
  const PhysicsWorld* vehicleMadeBy_ = nullptr;
  bool shownWheel_ = false;
  bool shown_ = false;
};

// Moves the driving camera to one of its views of the truck each frame. The
// chase views keep the truck in sight: where a building stands between, the
// camera comes in along the line to the truck (asked of the physics by a ray)
// and goes back out when the way is clear; what is thin or high (a banner, a
// gantry) carries a SeeThrough instead and fades while it is in the way. A
// change of view glides from the old view to the new one.
class CameraManager : public Component {
  BD_COMPONENT(CameraManager)
 public:
  static void describe(ClassBuilder<CameraManager>& c);
  void start() override { applyView(); }
  void lateUpdate() override;
  // Switches to the next view, wrapping after the last.
  void nextView();
  // Puts the camera straight onto the current view at the next frame, as at
  // the start of a level: no catching up, no glide, no easing out from a wall.
  void applyView();
  // View names: "chase", "high chase" and "cab"; any other is a chase view.
  std::vector<std::string> views{"chase", "high chase", "cab"};
  int currentView = 0;
  int switches = 0;
  // The camera that the views move; none: the views move nothing.
  ObjRef driveCamera;
  // The truck it looks at; none: the first vehicle controller's object.
  ObjRef target;
  // How fast the chase views catch up, per second.
  float followRate = 6.0f;
  // The cab view: the driver's eye and the point it looks at, in the truck's
  // frame (right, up, forward), as the truck's model has its seat; and the
  // view's own vertical field of view in degrees (0: the camera's own).
  glm::vec3 cabEye{-0.5f, 2.45f, 2.2f};
  glm::vec3 cabLook{-0.5f, 2.3f, 20.0f};
  float cabFieldOfView = 0.0f;

 private:
  struct Placement {
    glm::vec3 eye{0.0f}, look{0.0f, 0.0f, 1.0f};  // in the truck's frame: right, up, forward
  };
  Object* truck() const;
  // The camera's own field of view, as it was before a view set another.
  float ownFieldOfView(const Camera& lens);
  // The eye moved toward the pivot until nothing solid stands between.
  glm::vec3 clearOfWalls(glm::vec3 pivot, glm::vec3 eye, float dt);
  bool snap_ = true;
  glm::vec3 chaseEye_{0.0f};  // where the chase views' lag has got to, walls aside
  float reach_ = 100.0f;      // how far from the pivot the eye may stand
  float blend_ = 1.0f;        // through a change of view, 0 to 1
  Placement blendFrom_, lastRelative_;
  float ownFov_ = 0.0f;                    // 0: not read yet
  float fovFrom_ = 0.0f, lastFov_ = 0.0f;  // through a change of view, and as last set
};

// Something the driving camera looks through rather than comes in for: thin or
// high over the road (the start banner, a gantry), where pulling the camera in
// would jerk it to the truck's roof for the second it takes to pass under.
// While a sight line from the camera to the truck passes through one of its
// renderers (its own or its children's, taken as their boxes), every one of
// them fades to `faded` of its own opacity, and comes back once it is clear.
// It wants no collider: the camera's ray would find that first. The camera
// manager says each frame whether it is in the way; it fades in its own
// lateUpdate, so that what it holds is, like anything that changes as it
// plays, never taken for scenery that keeps still.
class SeeThrough : public Component {
  BD_COMPONENT(SeeThrough)
 public:
  static void describe(ClassBuilder<SeeThrough>& c);
  void lateUpdate() override;
  // The opacity kept while in the way, and the seconds a full fade takes.
  float faded = 0.12f;
  float fadeSeconds = 0.3f;
  // Now, 1 (as drawn in the scene) .. faded; read-only for scripts.
  float opacity = 1.0f;
  // Set by the camera manager: a sight line to the truck passes through it.
  bool inTheWay = false;
  // Whether the segment from eye to any of the points crosses its renderers.
  bool hides(glm::vec3 eye, const std::vector<glm::vec3>& points) const;
  // One frame of fading toward faded (when hiding) or back to opaque.
  void follow(bool hiding, float dt);

 private:
  std::vector<std::pair<MaterialPtr, float>> own_;  // each material and its own opacity
};

}  // namespace bd
