/*
 * Times the loading screen and fills its bar. loadingbar schedules the next scene at start, while
 * LoadingBarFill adds up frame time on its own; they share just the default length, so changing
 * seconds alters the bar but not the wait.
 */
#include "core/loadingbar.h"

#include "core/keys.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd {

void loadingbar::describe(ClassBuilder<loadingbar>& c) {
  c.op("loadmenu", &loadingbar::loadmenu);
  c.op("loadgameplay", &loadingbar::loadgameplay);
}

void loadingbar::start() {
  if (prefs().getInt(keys::kLoad) == 0) invoke(&loadingbar::loadmenu, kSeconds);
  // This test must come second: clearing the key before the test for 0 would schedule both loads.
  if (prefs().getInt(keys::kLoad) == 1) {
    prefs().setInt(keys::kLoad, 0);
    invoke(&loadingbar::loadgameplay, kSeconds);
  }
}

void loadingbar::loadmenu() { scenes().load("Mainmenu"); }
void loadingbar::loadgameplay() { scenes().load("gameplay"); }

BD_REGISTER(loadingbar)

void LoadingBarFill::describe(ClassBuilder<LoadingBarFill>& c) {
  c.field("bar", &LoadingBarFill::bar);
  c.field("seconds", &LoadingBarFill::seconds);
  c.field("progress", &LoadingBarFill::progress);
}

void LoadingBarFill::start() {
  elapsed_ = 0.0f;
  show(0.0f);
}

void LoadingBarFill::update() {
  elapsed_ += time().deltaTime();
  // A length of zero or less shows a full bar and avoids the division; 2 of 8 seconds gives 0.25.
  show(seconds > 0.0f ? elapsed_ / seconds : 1.0f);
}

void LoadingBarFill::show(float fraction) {
  progress = fraction < 1.0f ? fraction : 1.0f;
  if (bar) bar->setFillAmount(progress);
}

BD_REGISTER(LoadingBarFill)

}  // namespace bd
