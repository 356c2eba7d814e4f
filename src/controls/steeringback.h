#pragma once
// Returns the overlay's steering images to rest: whenever an image's animator
// is idle, the image eases toward the rest orientation and the two images
// swap, so the idle pair settles while an animated one stays on show.
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"

namespace bd {

class steeringback : public Component {
  BD_COMPONENT(steeringback)
 public:
  static void describe(ClassBuilder<steeringback>& c);

  void start() override;
  void update() override;

  ObjRef LeftSt;
  ObjRef RightSt;
  glm::quat temp{1.0f, 0.0f, 0.0f, 0.0f};  // rest orientation, RightSt's at start
  bool first = false;

 private:
  // True when the image is on show and no animator is turning it.
  static bool idle(const ObjRef& image);
  void easeToRest(Object& image) const;
};

// Normalised interpolation from a toward b by t (0..1), the short way round.
glm::quat nlerp(glm::quat a, glm::quat b, float t);

}  // namespace bd
