/*
 * Moves its object after a target by blending toward the target's position plus the offset
 * captured in start.
 */
#include "controls/slider.h"

#include <algorithm>

#include "platform/time.h"

namespace bd {

void slider::describe(ClassBuilder<slider>& c) {
  c.field("target", &slider::target);
  c.field("smoothing", &slider::smoothing);
  c.field("offset", &slider::offset);
}
BD_REGISTER(slider)

void slider::start() {
  if (target) offset = transform().position() - target->transform().position();
}

void slider::fixedUpdate() {
  if (!target) return;
  // The clamp keeps a long step from overshooting the goal: 5 * 0.02 gives 0.1, while 5 * 0.5 is
  // cut to 1.
  float t = std::clamp(smoothing * time().deltaTime(), 0.0f, 1.0f);
  glm::vec3 goal = target->transform().position() + offset;
  transform().setPosition(glm::mix(transform().position(), goal, t));
}

}  // namespace bd
