#include "level/countdown_warning.h"

#include <cmath>

#include "level/level_manager.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd {

void CountdownWarning::describe(ClassBuilder<CountdownWarning>& c) {
  c.field("warnBelow", &CountdownWarning::warnBelow);
  c.field("plate", &CountdownWarning::plate);
  c.field("warnPlateColor", &CountdownWarning::warnPlateColor);
  c.field("warnColor", &CountdownWarning::warnColor);
  c.field("pulse", &CountdownWarning::pulse);
  c.field("ticks", &CountdownWarning::ticks);
}
BD_REGISTER(CountdownWarning)

void CountdownWarning::start() {
  text_ = object().get<Text>();
  if (!text_) return;
  normalColor_ = text_->color;
  normalSize_ = text_->fontSize;
  plate_ = plate ? plate->get<Image>() : nullptr;
  if (plate_) normalPlate_ = plate_->color;
}

void CountdownWarning::lateUpdate() {
  const LevelManager* level = LevelManager::Instance();
  if (!text_ || !level) return;
  const float left = level->timeLeft;
  const bool warning = left > 0.0f && left <= warnBelow;
  if (!warning) {
    // Extra time bought back, or the time is up: the figure as it was.
    text_->color = normalColor_;
    text_->fontSize = normalSize_;
    if (plate_) plate_->color = normalPlate_;
    lastSecond_ = -1;
    return;
  }
  if (plate_) plate_->color = warnPlateColor;
  else text_->color = warnColor;
  // One beat a second, on the second: large as the figure changes, easing back.
  const float intoSecond = std::ceil(left) - left;
  text_->fontSize = normalSize_ * (1.0f + pulse * (1.0f - intoSecond) * (1.0f - intoSecond));
  const int second = static_cast<int>(std::ceil(left));
  // A frozen game (paused, the pick-up's film) does not tick.
  if (second != lastSecond_ && time().timeScale() > 0.0f) {
    lastSecond_ = second;
    ++ticks;
    audio().play("tick");
  }
}

}  // namespace bd
