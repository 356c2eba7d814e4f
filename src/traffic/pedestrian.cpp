/*
 * Drives a walker round its route as a small state machine held in number. Each update first
 * corrects the height, then lets handleStage walk to the current stage's destination or idle there
 * and start a timed wait. The stage changes only when such a wait ends, through waitThenSet, so
 * the walker keeps idling near the point until then.
 */
#include "traffic/pedestrian.h"

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace bd {

namespace {
// A pedestrian within this distance of its destination has arrived.
constexpr float kArrival = 3.0f;
constexpr float kLongPause = 1.0f;
constexpr float kShortPause = 0.5f;
}  // namespace

void waypointstraffic::describe(ClassBuilder<waypointstraffic>& c) {
  c.field("moveSpeed", &waypointstraffic::moveSpeed);
  c.field("starttarget", &waypointstraffic::starttarget);
  c.field("target2", &waypointstraffic::target2);
  c.field("target3", &waypointstraffic::target3);
  c.field("target4", &waypointstraffic::target4);
  c.op("Waitone", &waypointstraffic::Waitone);
  c.op("Waittwo", &waypointstraffic::Waittwo);
  c.op("Waitthree", &waypointstraffic::Waitthree);
  c.op("Waitfour", &waypointstraffic::Waitfour);
}
BD_REGISTER(waypointstraffic)

void waypointstraffic::start() { animation_ = object().getInChildren<Animation>(); }

void waypointstraffic::update() {
  // Feet on the ground first, also while pausing.
  glm::vec3 p = transform().position();
  const float ground = engine().physics().terrainHeight(engine(), p);
  // Runs before the walking step, so the height at the new spot is corrected on the next update.
  if (p.y != ground) {
    p.y = ground;
    transform().setPosition(p);
  }

  // Cleared on the first arrival so that Waitone starts once here. Until it sets number to 1, no
  // stage below matches and the walker stands still.
  if (starttar && handleStage(starttarget, kLongPause, &waypointstraffic::Waitone)) starttar = false;
  if (number == 1.0f) handleStage(target2, kShortPause, &waypointstraffic::Waittwo);
  if (number == 2.0f) handleStage(target3, kLongPause, &waypointstraffic::Waitthree);
  if (number == 3.0f) handleStage(target4, kShortPause, &waypointstraffic::Waitfour);
  // Back to the first point: Waitone sets the stage to 1 again, which closes the circuit.
  if (number == 4.0f) handleStage(starttarget, kLongPause, &waypointstraffic::Waitone);
}

bool waypointstraffic::handleStage(const ObjRef& destination, float pause, WaitRoutine wait) {
  // With no destination set, no wait starts and the walker stays at this stage.
  if (!destination) return false;
  glm::vec3 goal = destination->transform().position();
  // Full 3D distance, so a height difference counts towards kArrival, although the steering
  // ignores height.
  distance = glm::length(goal - transform().position());
  if (distance > kArrival) {
    playClip("Walk");
    walkTowards(goal);
    return false;
  }
  if (distance < kArrival) {
    playClip("Idle");
    (this->*wait)(pause);
    return true;
  }
  return false;
}

void waypointstraffic::walkTowards(glm::vec3 goal) {
  Transform& t = transform();
  const glm::vec3 here = t.position();
  glm::vec3 direction = goal - here;
  direction.y = 0.0f;
  float dt = time().deltaTime();
  glm::quat facing = t.rotation();
  // A goal straight above or below gives no heading, so the old facing is kept.
  if (glm::dot(direction, direction) > 1e-12f) {
    // Share of the remaining turn made this frame: at dt 0.02 it is 3 * 0.02 = 0.06. The clamp
    // stops a long frame from overshooting.
    float turn = glm::clamp(rotationSpeed * dt, 0.0f, 1.0f);
    facing = glm::normalize(glm::slerp(facing, lookRotation(direction), turn));
    t.setRotation(facing);
  }
  // Forward as just turned, without reading the pose back.
  t.setPosition(here + facing * glm::vec3(0.0f, 0.0f, 1.0f) * moveSpeed * dt);
}

void waypointstraffic::Waitone(float waitTime) { waitThenSet(waitTime, 1.0f); }
void waypointstraffic::Waittwo(float waitTime) { waitThenSet(waitTime, 2.0f); }
void waypointstraffic::Waitthree(float waitTime) { waitThenSet(waitTime, 3.0f); }
void waypointstraffic::Waitfour(float waitTime) { waitThenSet(waitTime, 4.0f); }

void waypointstraffic::waitThenSet(float waitTime, float stage) {
  startWait(waitTime, [this, stage] { number = stage; });
}

void waypointstraffic::playClip(const char* clip) {
  if (animation_) animation_->play(clip);
}

}  // namespace bd
