#pragma once
// The countdown as time runs out: in its last seconds it turns red (its
// plate, or the figure itself when it has none), the figure beats once a
// second and a tick sounds, so a player looking at the road hears it. Only
// the look changes; the countdown itself stays the level manager's.
#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class Image;
class Text;

class CountdownWarning : public Component {
  BD_COMPONENT(CountdownWarning)
 public:
  static void describe(ClassBuilder<CountdownWarning>& c);
  void start() override;
  void lateUpdate() override;

  float warnBelow = 15.0f;               // seconds left when the warning starts
  ObjRef plate;                          // the image behind the figure, if any
  glm::vec4 warnPlateColor{0.72f, 0.17f, 0.15f, 0.92f};
  glm::vec4 warnColor{1.0f, 0.5f, 0.45f, 1.0f};  // the figure's, with no plate
  float pulse = 0.25f;                   // how much the figure grows on each beat
  int ticks = 0;                         // ticks played since the scene started

 private:
  Text* text_ = nullptr;
  Image* plate_ = nullptr;
  glm::vec4 normalColor_{1.0f};
  glm::vec4 normalPlate_{0.0f};
  float normalSize_ = 0.0f;
  int lastSecond_ = -1;
};

}  // namespace bd
