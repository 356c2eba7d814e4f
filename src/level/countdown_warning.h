#pragma once
// The countdown as time runs out: in its last seconds the figure turns red,
// beats once a second and ticks, so a player looking at the road hears it.
// Only the look changes; the countdown itself stays the level manager's.
#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class Text;

class CountdownWarning : public Component {
  BD_COMPONENT(CountdownWarning)
 public:
  static void describe(ClassBuilder<CountdownWarning>& c);
  void start() override;
  void lateUpdate() override;

  float warnBelow = 15.0f;               // seconds left when the warning starts
  glm::vec4 warnColor{1.0f, 0.5f, 0.45f, 1.0f};
  float pulse = 0.25f;                   // how much the figure grows on each beat
  int ticks = 0;                         // ticks played since the scene started

 private:
  Text* text_ = nullptr;
  glm::vec4 normalColor_{1.0f};
  float normalSize_ = 0.0f;
  int lastSecond_ = -1;
};

}  // namespace bd
