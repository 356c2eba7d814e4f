/*
 * Drains a fuel gauge by frame time and raises its alert once. The static isdead is shared by all
 * gauges, while isFuel belongs to one gauge and is spent by its alert; closeAlert undoes the zero
 * time scale set in update.
 */
#include "level/truck_fuel.h"

#include "level/scene_objects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd {

bool truckFuell::isdead = false;

void truckFuell::describe(ClassBuilder<truckFuell>& c) {
  c.field("alertFuel", &truckFuell::alertFuel);
  c.field("isFuel", &truckFuell::isFuel);
  c.op("closeAlert", &truckFuell::closeAlert);
}
BD_REGISTER(truckFuell)

void truckFuell::start() {
  // One hook serves every gauge of a run; it clears this flag so the next run hooks again.
  static bool resetHooked = false;
  if (!resetHooked) {
    resetHooked = true;
    engine().addShutdownHook([] {
      isdead = false;
      resetHooked = false;
    });
  }
  isdead = true;
  isFuel = true;
}

void truckFuell::update() {
  if (!isdead) return;
  Image* gauge = object().getInChildren<Image>();
  if (!gauge) return;
  // A full gauge reaches the alert after about 10 s: (1.0 - 0.1) / 0.09.
  gauge->setFillAmount(gauge->fillAmount() - kDrainPerSecond * time().deltaTime());
  if (gauge->fillAmount() <= kLowFuel && isFuel) {
    setActive(alertFuel, true);
    time().setTimeScale(0.0f);
    log().write("fuel is lowwwwwwwwwwwwwwwwwww");
    isFuel = false;
  }
}

void truckFuell::closeAlert() {
  time().setTimeScale(1.0f);
  setActive(alertFuel, false);
}

}  // namespace bd
