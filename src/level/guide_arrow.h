#pragma once
// The guide's arrow as the player sees it: the guide turns toward its target
// (up or down as well when the target lies lower), and the arrow under it
// keeps only the turn about the vertical, so it always lies flat and points
// along the ground, never tipping toward a line.
#include "platform/component.h"

namespace bd {

class GuideArrow : public Component {
  BD_COMPONENT(GuideArrow)
 public:
  static void describe(ClassBuilder<GuideArrow>& c);
  void lateUpdate() override;

 private:
  float heading_ = 0.0f;  // radians about the vertical, from +z toward +x
};

}  // namespace bd
