/*
 * Turns a jump in the watched truck's velocity between two frames into a fading wobble of this
 * object's position. lateUpdate() compares the velocities, calls shake() on a hard hit, then ages
 * the shake and moves the transform. The wobble is added to the position found there, so something
 * else must place the object anew each frame or the shifts would pile up.
 */
#include "effects/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/transform.h"
#include "platform/vehicle.h"

namespace bd {

float shakeLeft(float age, float seconds) {
  if (seconds <= 0.0f || age < 0.0f || age >= seconds) return 0.0f;
  // Squared, so the fade is quick at first: at half time 0.5 * 0.5 leaves a quarter.
  const float left = 1.0f - age / seconds;
  return left * left;
}

void CameraShake::describe(ClassBuilder<CameraShake>& c) {
  c.field("target", &CameraShake::target);
  c.field("hardHit", &CameraShake::hardHit);
  c.field("perSpeed", &CameraShake::perSpeed);
  c.field("most", &CameraShake::most);
  c.field("seconds", &CameraShake::seconds);
  c.field("hits", &CameraShake::hits);
  c.field("offset", &CameraShake::offset);
  c.op("shake", &CameraShake::shake);
}
BD_REGISTER(CameraShake)

void CameraShake::shake(float strength) {
  // Weighed against what is left, not the starting strength: a 0.35 shake at half time has 0.0875
  // left, so a 0.1 hit restarts it.
  const float now = strength_ * shakeLeft(age_, seconds);
  if (strength < now) return;
  strength_ = std::min(strength, most);
  age_ = 0.0f;
}

void CameraShake::onDisable() {
  strength_ = 0.0f;
  watching_ = false;
  offset = 0.0f;
}

void CameraShake::lateUpdate() {
  const float dt = time().deltaTime();
  // Only a truck being driven is watched: a truck put back or held by the
  // game changes speed at once without hitting anything.
  Object* truck = target.get();
  const Rigidbody* body = truck ? truck->get<Rigidbody>() : nullptr;
  const VehicleController* drive = truck ? truck->get<VehicleController>() : nullptr;
  const bool driven = body && drive && drive->isActiveAndEnabled() && !drive->controlsLocked;
  if (driven && dt > 0.0f) {
    const float change = glm::length(body->velocity - lastVelocity_);
    if (watching_ && change > hardHit) {
      ++hits;
      // With the defaults a change of 5 m/s gives 0.05 * 2 + 0.08 = 0.18 m.
      shake(perSpeed * (change - hardHit) + 0.08f);
    }
    lastVelocity_ = body->velocity;
    watching_ = true;
  } else if (!driven) {
    // The next driven frame then only records a velocity, as the stored one is stale.
    watching_ = false;
  }

  age_ += dt;
  const float left = strength_ * shakeLeft(age_, seconds);
  offset = left;
  if (left <= 0.0f) return;
  // A quick wobble of a few unrelated frequencies, across and up.
  const float a = age_ * 2.0f * 3.14159265f;
  const glm::vec2 wobble(std::sin(a * 17.0f) + 0.5f * std::sin(a * 29.0f + 1.3f),
                         std::sin(a * 23.0f + 0.7f) + 0.5f * std::sin(a * 13.0f + 2.1f));
  Transform& t = transform();
  // Each wobble sum peaks at 1 + 0.5, so dividing by 1.5 keeps either axis within left.
  t.setPosition(t.position() + (t.right() * wobble.x + t.up() * wobble.y) * (left / 1.5f));
}

}  // namespace bd
