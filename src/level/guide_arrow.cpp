#include "level/guide_arrow.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/object.h"

namespace bd {

void GuideArrow::describe(ClassBuilder<GuideArrow>&) {}
BD_REGISTER(GuideArrow)

void GuideArrow::lateUpdate() {
  Object* guide = object().parent();
  if (!guide) return;
  glm::vec3 f = guide->transform().forward();
  f.y = 0.0f;
  // A target straight below gives no direction: the arrow keeps its last,
  // in the world, however the guide above it turned.
  if (glm::dot(f, f) > 1e-6f) heading_ = std::atan2(f.x, f.z);
  object().transform().setRotation(glm::angleAxis(heading_, glm::vec3(0, 1, 0)));
}

}  // namespace bd
