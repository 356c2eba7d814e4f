/*
 * Moves a character along a list of waypoints, one step per update. currentWaypoint picks the goal
 * and curTime times the pause there; patrol advances the index, and update wraps it once it has
 * passed the end.
 */
#include "traffic/patrol_walker.h"

#include "platform/physics.h"
#include "platform/time.h"

namespace bd {

namespace {
// Within this horizontal distance the walker has reached its waypoint.
constexpr float kArrival = 0.5f;
}  // namespace

void WayPoint::describe(ClassBuilder<WayPoint>& c) {
  c.field("waypoint", &WayPoint::waypoint);
  c.field("patrolSpeed", &WayPoint::patrolSpeed);
  c.field("loop", &WayPoint::loop);
  c.field("dampingLook", &WayPoint::dampingLook);
  c.field("pauseDuration", &WayPoint::pauseDuration);
  c.op("patrol", &WayPoint::patrol);
}
BD_REGISTER(WayPoint)

void WayPoint::start() { character = object().get<CharacterController>(); }

void WayPoint::update() {
  if (currentWaypoint < static_cast<int>(waypoint.size())) {
    patrol();
  } else if (loop) {
    // Only the index is reset here; walking resumes on the next update.
    currentWaypoint = 0;
  }
}

void WayPoint::patrol() {
  if (currentWaypoint < 0 || currentWaypoint >= static_cast<int>(waypoint.size())) return;
  Object* goal = waypoint[currentWaypoint].get();
  if (!goal) return;
  glm::vec3 here = transform().position();
  glm::vec3 aim = goal->transform().position();
  aim.y = here.y;
  glm::vec3 offset = aim - here;

  if (glm::length(offset) < kArrival) {
    float now = static_cast<float>(time().time());
    // Zero means no arrival noted yet, so the clock starts once per waypoint. With pauseDuration 0
    // the index moves on in this same frame.
    if (curTime == 0.0f) curTime = now;
    if (now - curTime >= pauseDuration) {
      curTime = 0.0f;
      ++currentWaypoint;
    }
    return;
  }
  float dt = time().deltaTime();
  float t = glm::clamp(dt * dampingLook, 0.0f, 1.0f);
  transform().setRotation(glm::slerp(transform().rotation(), lookRotation(offset), t));
  // The offset is at least kArrival long here, so normalize has a direction to work with.
  if (character) character->move(glm::normalize(offset) * patrolSpeed * dt);
}

}  // namespace bd
