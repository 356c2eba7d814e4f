#pragma once
// The guide as the driver sees it from the cab, where the arrow over the roof
// is out of sight: a small arrow on the dashboard that turns toward the
// guide's current goal. It lies on a dial tilted toward the driver's eye, so
// up on the dial is straight ahead and a goal to the right points right. It
// is drawn only while the cab view is the picture on the screen and the
// guide has a goal; nothing is switched on or off.
#include "platform/component.h"

namespace bd {

class CabGuideArrow : public Component {
  BD_COMPONENT(CabGuideArrow)
 public:
  static void describe(ClassBuilder<CabGuideArrow>& c);
  void lateUpdate() override;

  // The guide (a LookAtBehaviour) whose goal the arrow points at.
  ObjRef guide;
  // The driving camera's manager, and the name of the view the arrow is for.
  ObjRef cameras;
  std::string view = "cab";
  // How far the dial leans back toward the driver from lying flat, degrees.
  float tilt = 65.0f;

  // Read-only for scripts: whether the arrow is drawn, and its turn from
  // straight ahead in degrees (positive: the goal is to the right).
  bool shown = false;
  float heading = 0.0f;

 private:
  bool wanted() const;
};

}  // namespace bd
