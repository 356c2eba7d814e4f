#include "platform/vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/widgets.h"

namespace bd {

namespace {

// Below this speed (m/s) the truck counts as standing: the brake pedal reverses,
// the throttle drives off, and with no pedal the parking brake holds it.
constexpr float kStandstill = 0.5f;
// Rolling resistance and engine braking while coasting, m/s².
constexpr float kCoastDeceleration = 0.4f;
// Reversing pulls with this share of the forward pull.
constexpr float kReverseShare = 0.6f;
// The engine's pull fades over the last part of the speed range.
constexpr float kGovernorBand = 0.15f;
// How fast the front wheels turn toward the wanted angle, degrees a second.
constexpr float kSteerRate = 120.0f;

bool pressed(const ObjRef& control) {
  if (!control || !control->activeInHierarchy()) return false;
  const Button* b = control->get<Button>();
  return b && b->pressed;
}

bool keyHeld(const Input& in, Key a, Key b) { return in.keyHeld(a) || in.keyHeld(b); }

// The share of the engine's pull left at speed v toward top (both positive).
float governor(float v, float top) { return std::clamp((top - v) / (kGovernorBand * top), 0.0f, 1.0f); }

}  // namespace

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

void VehicleController::describe(ClassBuilder<VehicleController>& c) {
  c.field("wheelSteering", &VehicleController::wheelSteering);
  c.field("tiltSteering", &VehicleController::tiltSteering);
  c.field("controlsLocked", &VehicleController::controlsLocked);
  c.field("controlsGroup", &VehicleController::controlsGroup);
  c.field("throttlePedal", &VehicleController::throttlePedal);
  c.field("brakePedal", &VehicleController::brakePedal);
  c.field("leftArrow", &VehicleController::leftArrow);
  c.field("rightArrow", &VehicleController::rightArrow);
  c.field("wheel", &VehicleController::wheel);
  c.field("wheelAngle", &VehicleController::wheelAngle);
  c.field("autopilot", &VehicleController::autopilot);
  c.field("throttle", &VehicleController::throttle);
  c.field("brake", &VehicleController::brake);
  c.field("steer", &VehicleController::steer);
  c.field("speedKmh", &VehicleController::speedKmh);
  c.field("steerDegrees", &VehicleController::steerDegrees);
  c.field("steerInput", &VehicleController::steerInput);
  c.field("throttleInput", &VehicleController::throttleInput);
  c.field("brakeInput", &VehicleController::brakeInput);
  c.field("topSpeed", &VehicleController::topSpeed);
  c.field("reverseTopSpeed", &VehicleController::reverseTopSpeed);
  c.field("acceleration", &VehicleController::acceleration);
  c.field("deceleration", &VehicleController::deceleration);
  c.field("maxSteerAngle", &VehicleController::maxSteerAngle);
  c.field("minSteerAngle", &VehicleController::minSteerAngle);
}
BD_REGISTER(VehicleController)

void VehicleController::start() { showSteeringControls(); }

void VehicleController::update() {
  if (!shown_ || shownWheel_ != wheelSteering) showSteeringControls();
}

void VehicleController::showSteeringControls() {
  shown_ = true;
  shownWheel_ = wheelSteering;
  if (leftArrow) leftArrow->setActive(!wheelSteering);
  if (rightArrow) rightArrow->setActive(!wheelSteering);
  if (wheel) wheel->setActive(wheelSteering);
}

void VehicleController::onDisable() {
  // Switched off or hidden, the truck comes back standing.
  if (auto* rb = object().get<Rigidbody>()) rb->velocity = glm::vec3(0.0f);
  vehicle_.reset();
  speedKmh = 0.0f;
  steerDegrees = 0.0f;
  steerInput = 0.0f;
  throttleInput = 0.0f;
  brakeInput = 0.0f;
}

bool VehicleController::held() const {
  return controlsLocked || time().timeScale() == 0.0f || (controlsGroup && !controlsGroup->activeInHierarchy());
}

VehicleController::Drive VehicleController::playerDrive() const {
  const Input& in = input();
  Drive d;
  if (keyHeld(in, Key::Left, Key::A)) d.steer -= 1.0f;
  if (keyHeld(in, Key::Right, Key::D)) d.steer += 1.0f;
  // The settings as they stand now: a change made during a frame steers from the next one.
  if (wheelSteering) {
    d.steer += wheelAngle;
  } else {
    if (pressed(leftArrow)) d.steer -= 1.0f;
    if (pressed(rightArrow)) d.steer += 1.0f;
  }
  if (tiltSteering) d.steer += in.axis().x;
  if (keyHeld(in, Key::Up, Key::W) || pressed(throttlePedal)) d.throttle = 1.0f;
  if (keyHeld(in, Key::Down, Key::S) || pressed(brakePedal)) d.brake = 1.0f;
  d.throttle = std::max(d.throttle, in.axis().y);
  d.brake = std::max(d.brake, -in.axis().y);
  return d;
}

void VehicleController::fixedUpdate() {
  PhysicsWorld& physics = engine().physics();
  if (!vehicle_ || vehicleMadeBy_ != &physics || !vehicle_->current()) {
    vehicle_ = physics.makeVehicle(object());
    vehicleMadeBy_ = &physics;
  }
  if (!vehicle_) {
    speedKmh = 0.0f;  // nothing to drive on (or not yet in the world)
    return;
  }

  const float dt = time().deltaTime();
  const float v = vehicle_->forwardSpeed();
  Drive d = autopilot ? Drive{throttle, brake, steer} : playerDrive();
  d.throttle = std::clamp(d.throttle, 0.0f, 1.0f);
  d.brake = std::clamp(d.brake, 0.0f, 1.0f);
  d.steer = std::clamp(d.steer, -1.0f, 1.0f);

  // Pulls in m/s²: positive drives forward.
  float pull = 0.0f, braking = 0.0f;
  if (held()) {
    braking = deceleration;
    d = Drive{};
  } else if (d.throttle > 0.0f && d.brake == 0.0f) {
    if (v < -kStandstill) braking = deceleration * d.throttle;  // stop the reverse first
    else pull = acceleration * d.throttle * governor(v, topSpeed);
  } else if (d.brake > 0.0f && d.throttle == 0.0f) {
    if (v > kStandstill) braking = deceleration * d.brake;
    else pull = -kReverseShare * acceleration * d.brake * governor(-v, reverseTopSpeed);
  } else if (d.brake > 0.0f) {
    braking = deceleration;  // both pedals: the brake wins
  } else {
    braking = std::abs(v) < kStandstill ? deceleration : kCoastDeceleration;
  }
  // Downhill past the top speed the engine holds it back.
  if (pull == 0.0f && (v > topSpeed || v < -reverseTopSpeed)) braking = std::max(braking, 0.3f * deceleration);

  steerInput = d.steer;
  throttleInput = d.throttle;
  brakeInput = d.brake;
  const float speedShare = std::clamp(std::abs(v) / std::max(topSpeed, 0.1f), 0.0f, 1.0f);
  const float limit = maxSteerAngle + (minSteerAngle - maxSteerAngle) * speedShare;
  const float wanted = d.steer * limit;
  const float turn = kSteerRate * dt;
  steerDegrees = std::clamp(wanted, steerDegrees - turn, steerDegrees + turn);

  const float mass = vehicle_->mass();
  vehicle_->step(dt, pull * mass, braking * mass, glm::radians(steerDegrees));
  speedKmh = v * 3.6f;
}

// ---------------------------------------------------------------- cameras

namespace {

struct View {
  glm::vec3 eye;      // from the truck: right, up, forward
  glm::vec3 look;     // the point looked at, likewise
  bool rigid;         // moves with the truck at once (no catching up)
  float fieldOfView;  // vertical, degrees; 0: the camera's own
};

View viewNamed(const std::string& name, const CameraManager& m) {
  if (name == "high chase") return {{0.0f, 9.0f, -14.0f}, {0.0f, 1.0f, 4.0f}, false, 0.0f};
  // The driver's seat, looking out through the windscreen.
  if (name == "cab") return {m.cabEye, m.cabLook, true, m.cabFieldOfView};
  return {{0.0f, 6.5f, -11.0f}, {0.0f, 1.2f, 5.0f}, false, 0.0f};
}

}  // namespace

void CameraManager::describe(ClassBuilder<CameraManager>& c) {
  c.field("views", &CameraManager::views);
  c.field("currentView", &CameraManager::currentView);
  c.field("switches", &CameraManager::switches);
  c.field("driveCamera", &CameraManager::driveCamera);
  c.field("target", &CameraManager::target);
  c.field("followRate", &CameraManager::followRate);
  c.field("cabEye", &CameraManager::cabEye);
  c.field("cabLook", &CameraManager::cabLook);
  c.field("cabFieldOfView", &CameraManager::cabFieldOfView);
  c.op("nextView", &CameraManager::nextView);
}
BD_REGISTER(CameraManager)

void CameraManager::nextView() {
  if (views.empty()) return;
  currentView = (currentView + 1) % static_cast<int>(views.size());
  ++switches;
  // The new view takes over from where the camera stands, in the truck's frame.
  blend_ = 0.0f;
  blendFrom_ = lastRelative_;
  fovFrom_ = lastFov_;
}

void CameraManager::applyView() { snap_ = true; }

Object* CameraManager::truck() const {
  if (target) return target.get();
  const auto& trucks = engine().componentsOf(VehicleController::staticClass());
  return trucks.empty() ? nullptr : &trucks.front()->object();
}

namespace {

// How long a change of view takes, and how fast a camera pulled in by a wall
// goes back out once the way is clear (metres a second).
constexpr float kBlendSeconds = 0.6f;
constexpr float kEaseOut = 6.0f;
// The point the chase views keep in sight (above the cab roof), and how far
// short of a wall the camera stops.
constexpr glm::vec3 kPivot{0.0f, 3.4f, 0.5f};
constexpr glm::vec3 kBodyMiddle{0.0f, 1.6f, 0.0f};
constexpr glm::vec3 kRearBumper{0.0f, 0.5f, -3.5f};
constexpr float kWallMargin = 0.4f;
constexpr float kFarthestView = 100.0f;

}  // namespace

void CameraManager::lateUpdate() {
  Object* camera = driveCamera.get();
  Object* t = truck();
  if (!camera || !t || views.empty()) return;
  const View view = viewNamed(views[static_cast<size_t>(std::clamp(currentView, 0, static_cast<int>(views.size()) - 1))], *this);
  // The views turn with the truck's heading only: the camera does not pitch or
  // roll with the body on its springs.
  const Transform& tt = t->transform();
  glm::vec3 forward = tt.forward();
  forward.y = 0.0f;
  forward = glm::dot(forward, forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 right = glm::cross(up, forward);
  const glm::vec3 at = tt.position();
  auto place = [&](glm::vec3 v) { return at + right * v.x + up * v.y + forward * v.z; };
  auto relative = [&](glm::vec3 p) {
    const glm::vec3 d = p - at;
    return glm::vec3(glm::dot(d, right), glm::dot(d, up), glm::dot(d, forward));
  };

  Transform& ct = camera->transform();
  const float dt = time().deltaTime();
  glm::vec3 eye = place(view.eye);
  if (!snap_ && !view.rigid) eye = glm::mix(chaseEye_, eye, std::clamp(followRate * dt, 0.0f, 1.0f));
  chaseEye_ = eye;
  if (snap_) reach_ = kFarthestView;
  if (!view.rigid) eye = clearOfWalls(place(kPivot), eye, dt);
  glm::vec3 look = place(view.look);
  // Only a manager with a view of its own field of view touches the lens.
  Camera* lens = camera->get<Camera>();
  const bool zooms = lens && (cabFieldOfView > 0.0f || ownFov_ > 0.0f);
  float fov = 0.0f;
  if (zooms) {
    const float own = ownFieldOfView(*lens);
    fov = view.fieldOfView > 0.0f ? view.fieldOfView : own;
    if (snap_ || fovFrom_ <= 0.0f) fovFrom_ = fov;
  }
  if (snap_) blend_ = 1.0f;
  snap_ = false;
  if (blend_ < 1.0f) {
    blend_ = std::min(1.0f, blend_ + dt / kBlendSeconds);
    const float s = blend_ * blend_ * (3.0f - 2.0f * blend_);
    // The eye keeps high along the way, dropping last or rising first: a
    // glide into the cab comes down over the roof, not through the body.
    const glm::vec3 from = place(blendFrom_.eye);
    const float rest = 1.0f - s;
    const float height = eye.y > from.y ? 1.0f - rest * rest * rest : s * s * s;
    eye = glm::vec3(glm::mix(from.x, eye.x, s), glm::mix(from.y, eye.y, height), glm::mix(from.z, eye.z, s));
    look = glm::mix(place(blendFrom_.look), look, s);
    fov = fovFrom_ + (fov - fovFrom_) * s;
  }
  lastRelative_ = {relative(eye), relative(look)};
  ct.setPosition(eye);
  ct.setRotation(lookRotation(look - eye));
  if (zooms) lens->fieldOfView = lastFov_ = fov;
  // Sight lines to the cab roof, the middle of the body and the rear bumper.
  const std::vector<glm::vec3> truckPoints{place(kPivot), place(kBodyMiddle), place(kRearBumper)};
  for (Component* c : engine().componentsOf(SeeThrough::staticClass())) {
    auto* s = static_cast<SeeThrough*>(c);
    if (s->isActiveAndEnabled()) s->inTheWay = s->hides(eye, truckPoints);
  }
}

float CameraManager::ownFieldOfView(const Camera& lens) {
  // A lens that something else has set since this manager did keeps that.
  if (ownFov_ <= 0.0f || lens.fieldOfView != lastFov_) ownFov_ = lens.fieldOfView;
  return ownFov_;
}

glm::vec3 CameraManager::clearOfWalls(glm::vec3 pivot, glm::vec3 eye, float dt) {
  const glm::vec3 toEye = eye - pivot;
  const float full = glm::length(toEye);
  if (full < 1e-3f) return eye;
  // In at once when a wall comes between, back out smoothly when it goes.
  if (auto hit = engine().physics().castRay(engine(), pivot, eye + toEye / full * kWallMargin)) {
    const float allowed = std::max(0.0f, hit->fraction * (full + kWallMargin) - kWallMargin);
    reach_ = std::min(allowed, reach_ + kEaseOut * dt);
  } else {
    reach_ = std::min(reach_ + kEaseOut * dt, kFarthestView);
  }
  return pivot + toEye / full * std::min(full, reach_);
}

}  // namespace bd
