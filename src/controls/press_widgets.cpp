#include "controls/press_widgets.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/time.h"

namespace bd {

BD_REGISTER(rightsteering)
BD_REGISTER(moveleft)
BD_REGISTER(moveright)

void PressWidget::update() {
  // Scaled time: the value holds still while the game is paused.
  float step = sensitivity * time().deltaTime();
  input = std::clamp(pressing ? input + step : input - step, 0.0f, 1.0f);
}

void PressWidget::onPointerDown() {
  pressing = true;
  if (const char* line = pressLine()) log().write(line);
}

}  // namespace bd
