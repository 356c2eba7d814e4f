#include "effects/truck_look.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/transform.h"
#include "platform/vehicle.h"

namespace bd {

namespace {

// Backing slower than this (m/s), the throttle drives the truck forward rather than braking it.
constexpr float kStandstill = 0.5f;
// Reversing lamps light from this speed backwards, and while the brake pedal
// pulls a standing truck back.
constexpr float kReversing = 0.2f;
// Still rolling forward faster than this (m/s), a truck on the brake is
// slowing, not backing: its brake lamps stay lit until it has stopped, so a
// stop never flashes the white lamps.
constexpr float kRolling = 0.05f;
// The body's lean per m/s² and the most it leans, degrees: a few degrees at
// most, as a loaded truck's springs give.
constexpr float kRollPerAccel = 0.45f;
constexpr float kPitchPerAccel = 0.25f;
constexpr float kMostRoll = 3.0f;
constexpr float kMostPitch = 2.0f;
// The springs' bounce, per second, and how soon it dies away (1: no overshoot).
constexpr float kSpringHz = 1.4f;
constexpr float kDamping = 0.55f;
// One frame's sharper change of speed than this (m/s) is a knock, not driving:
// the lean does not follow it.
constexpr float kMostAccel = 12.0f;

MeshRenderer* lampRenderer(const ObjRef& lamp) { return lamp ? lamp->get<MeshRenderer>() : nullptr; }

}  // namespace

TruckLamps lampsFor(float speed, float throttle, float brake) {
  TruckLamps lamps;
  // The brake pedal slows a truck going forward; the throttle slows one going back.
  lamps.brake = (brake > 0.0f && speed > kRolling) || (throttle > 0.0f && speed < -kStandstill);
  // The brake pedal alone at a standstill pulls the truck back.
  const bool pullingBack = brake > 0.0f && throttle == 0.0f && speed <= kRolling;
  lamps.reverse = !lamps.brake && (speed < -kReversing || pullingBack);
  return lamps;
}

float wheelTurnDegrees(float speed, float dt, float radius) {
  if (radius <= 0.0f) return 0.0f;
  return glm::degrees(speed * dt / radius);
}

void SpringLean::step(float target, float dt) {
  if (dt <= 0.0f) return;
  const float w = 2.0f * 3.14159265f * kSpringHz;
  // Small substeps keep the spring steady at a slow frame rate.
  const int steps = std::max(1, static_cast<int>(std::ceil(dt / 0.01f)));
  const float h = dt / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    const float accel = -w * w * (angle - target) - 2.0f * kDamping * w * rate;
    rate += accel * h;
    angle += rate * h;
  }
}

glm::vec2 leanTarget(float sideways, float forward) {
  // Out of the turn: a pull toward the right rolls the top to the left, which
  // is a positive turn about the heading. Braking dips the nose.
  return {std::clamp(sideways * kRollPerAccel, -kMostRoll, kMostRoll),
          std::clamp(-forward * kPitchPerAccel, -kMostPitch, kMostPitch)};
}

void TruckLook::describe(ClassBuilder<TruckLook>& c) {
  c.field("wheels", &TruckLook::wheels);
  c.field("steeredWheels", &TruckLook::steeredWheels);
  c.field("sprung", &TruckLook::sprung);
  c.field("leanPivot", &TruckLook::leanPivot);
  c.field("wheelRadius", &TruckLook::wheelRadius);
  c.field("steeringWheel", &TruckLook::steeringWheel);
  c.field("steeringWheelRatio", &TruckLook::steeringWheelRatio);
  c.field("brakeLamps", &TruckLook::brakeLamps);
  c.field("reverseLamps", &TruckLook::reverseLamps);
  c.field("brakeOn", &TruckLook::brakeOn);
  c.field("reverseOn", &TruckLook::reverseOn);
  c.field("braking", &TruckLook::braking);
  c.field("reversing", &TruckLook::reversing);
  c.field("roll", &TruckLook::roll);
  c.field("pitch", &TruckLook::pitch);
  c.field("wheelTurn", &TruckLook::wheelTurn);
}
BD_REGISTER(TruckLook)

std::vector<TruckLook::Rest> TruckLook::rests(const std::vector<ObjRef>& parts) const {
  std::vector<Rest> out;
  for (const ObjRef& p : parts) {
    if (!p) continue;
    out.push_back({p, p->transform().localPosition(), p->transform().localRotation()});
  }
  return out;
}

std::vector<TruckLook::LampLook> TruckLook::looks(const std::vector<ObjRef>& lamps) const {
  std::vector<LampLook> out;
  for (const ObjRef& lamp : lamps) {
    MeshRenderer* r = lampRenderer(lamp);
    if (!r || !r->material()) continue;
    out.push_back({lamp, r->material()->color(), r->material()->shader()});
  }
  return out;
}

void TruckLook::start() {
  vehicle_ = object().get<VehicleController>();
  wheelRest_ = rests(wheels);
  sprungRest_ = rests(sprung);
  steeringRest_ = rests({steeringWheel});
  brakeLook_ = looks(brakeLamps);
  reverseLook_ = looks(reverseLamps);
  started_ = true;
  lastHeading_ = glm::vec3(0.0f);
}

void TruckLook::showLamps(std::vector<LampLook>& lamps, bool on, glm::vec4 onColor) {
  for (LampLook& lamp : lamps) {
    MeshRenderer* r = lampRenderer(lamp.object);
    if (!r || !r->material()) continue;
    // Lit, a lamp glows whatever the sun does.
    r->material()->setShader(on ? "Unlit/Color" : lamp.shader);
    r->material()->setColor("_Color", on ? onColor : lamp.color);
  }
}

void TruckLook::lateUpdate() {
  if (!started_ || !vehicle_) return;
  const float dt = time().deltaTime();
  const float speed = vehicle_->speed();

  const TruckLamps lamps = lampsFor(speed, vehicle_->throttleInput, vehicle_->brakeInput);
  if (lamps.brake != braking) showLamps(brakeLook_, lamps.brake, brakeOn);
  if (lamps.reverse != reversing) showLamps(reverseLook_, lamps.reverse, reverseOn);
  braking = lamps.brake;
  reversing = lamps.reverse;

  // The accelerations the springs feel: along the heading from the change of
  // speed, sideways from the speed and how fast the heading turns.
  glm::vec3 heading = transform().forward();
  heading.y = 0.0f;
  heading = glm::dot(heading, heading) > 1e-8f ? glm::normalize(heading) : glm::vec3(0, 0, 1);
  if (dt > 0.0f) {
    float forward = (speed - lastSpeed_) / dt;
    float sideways = 0.0f;
    if (glm::dot(lastHeading_, lastHeading_) > 0.5f) {
      // Positive turning right: the heading swings toward the truck's right.
      const float turn = std::asin(std::clamp(lastHeading_.z * heading.x - lastHeading_.x * heading.z, -1.0f, 1.0f));
      sideways = speed * turn / dt;
    }
    if (std::abs(forward) > kMostAccel) forward = 0.0f;
    sideways = std::clamp(sideways, -kMostAccel, kMostAccel);
    const glm::vec2 target = leanTarget(sideways, forward);
    rollSpring_.step(target.x, dt);
    pitchSpring_.step(target.y, dt);
    lastSpeed_ = speed;
    lastHeading_ = heading;
  }
  roll = rollSpring_.angle;
  pitch = pitchSpring_.angle;

  const glm::quat lean = glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1)) *
                         glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
  for (const Rest& part : sprungRest_) {
    if (!part.object) continue;
    Transform& t = part.object->transform();
    t.setLocalPosition(leanPivot + lean * (part.position - leanPivot));
    t.setLocalRotation(lean * part.rotation);
  }

  wheelTurn = std::fmod(wheelTurn + wheelTurnDegrees(speed, dt, wheelRadius), 360.0f);
  const glm::quat spin = glm::angleAxis(glm::radians(wheelTurn), glm::vec3(1, 0, 0));
  const glm::quat steer = glm::angleAxis(glm::radians(vehicle_->steerDegrees), glm::vec3(0, 1, 0));
  for (const Rest& wheel : wheelRest_) {
    if (!wheel.object) continue;
    const bool steered = std::find(steeredWheels.begin(), steeredWheels.end(), wheel.object) != steeredWheels.end();
    wheel.object->transform().setLocalRotation(wheel.rotation * (steered ? steer * spin : spin));
  }
  // Turning right turns the wheel's top to the right, clockwise as the driver sees it.
  const glm::quat turnWheel =
      glm::angleAxis(glm::radians(vehicle_->steerDegrees * steeringWheelRatio), glm::vec3(0, 1, 0));
  for (const Rest& w : steeringRest_) {
    if (w.object) w.object->transform().setLocalRotation(w.rotation * turnWheel);
  }
}

void TruckLook::restore() {
  for (const std::vector<Rest>* list : {&wheelRest_, &sprungRest_, &steeringRest_}) {
    for (const Rest& part : *list) {
      if (!part.object) continue;
      part.object->transform().setLocalPosition(part.position);
      part.object->transform().setLocalRotation(part.rotation);
    }
  }
  showLamps(brakeLook_, false, brakeOn);
  showLamps(reverseLook_, false, reverseOn);
  braking = reversing = false;
  rollSpring_ = pitchSpring_ = SpringLean{};
  roll = pitch = 0.0f;
  lastHeading_ = glm::vec3(0.0f);
}

void TruckLook::onDisable() {
  if (started_) restore();
}

}  // namespace bd
