/*
 * Each update looks for a steering image on show without a running animator, turns it one step
 * toward the orientation taken from RightSt at start, hides it and shows the other.
 */
#include "controls/steeringback.h"

#include <algorithm>

#include "platform/animation.h"
#include "platform/time.h"

namespace bd {

void steeringback::describe(ClassBuilder<steeringback>& c) {
  c.field("LeftSt", &steeringback::LeftSt);
  c.field("RightSt", &steeringback::RightSt);
  c.field("temp", &steeringback::temp);
  c.field("first", &steeringback::first);
}
BD_REGISTER(steeringback)

glm::quat nlerp(glm::quat a, glm::quat b, float t) {
  // A quaternion and its negative are the same rotation; a negative dot product means the blend
  // would take the long way, so b is flipped.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(a * (1.0f - t) + b * t);
}

void steeringback::start() {
  if (RightSt) temp = RightSt->transform().rotation();
}

bool steeringback::idle(const ObjRef& image) {
  if (!image || !image->activeInHierarchy()) return false;
  const Animator* animator = image->get<Animator>();
  return !animator || !animator->enabled();
}

void steeringback::easeToRest(Object& image) const {
  // Capped at 1, so a frame longer than half a second lands on temp and not past it.
  float t = std::min(2.0f * time().deltaTime(), 1.0f);
  image.transform().setRotation(nlerp(image.transform().rotation(), temp, t));
}

void steeringback::update() {
  if (idle(LeftSt)) {
    easeToRest(*LeftSt);
    LeftSt->setActive(false);
    if (RightSt) RightSt->setActive(true);
  }
  // The first frame only settles LeftSt, so RightSt is seen at least once.
  if (!first) {
    first = true;
    return;
  }
  if (idle(RightSt)) {
    easeToRest(*RightSt);
    if (LeftSt) LeftSt->setActive(true);
    RightSt->setActive(false);
  }
}

}  // namespace bd
