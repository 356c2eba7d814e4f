#pragma once
// A smoothed follower: keeps the distance it started at from its target and
// catches up with the target at `smoothing` per second, once a physics step.
#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class slider : public Component {
  BD_COMPONENT(slider)
 public:
  static void describe(ClassBuilder<slider>& c);

  void start() override;
  void fixedUpdate() override;

  ObjRef target;
  float smoothing = 5.0f;
  glm::vec3 offset{0.0f};  // own position minus the target's, taken at start
};

}  // namespace bd
