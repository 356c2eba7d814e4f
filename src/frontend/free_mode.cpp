#include "frontend/free_mode.h"

#include <string>

#include "core/keys.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"

namespace bd {

void freemode::describe(ClassBuilder<freemode>& c) {
  c.field("num", &freemode::num);
  c.op("freemode1", &freemode::freemode1);
}

void freemode::freemode1() {
  prefs().setInt(keys::kFreeModeSelect, 0);
  prefs().setInt(keys::kFreeModeScriptOff, 0);
  prefs().setInt(keys::kFreeModePoints, 1);
  num = random().range(kFirstLevel, kLastLevel + 1);
  // The load happens once this frame is over, after the writes below.
  scenes().load("Loading");
  log().write("number" + std::to_string(num));
  prefs().setInt(keys::kLevels, num);
  for (int i = 1; i <= keys::kLevelCount; ++i) prefs().setInt(keys::levelCars(i), i == num ? 1 : 0);
  // Without it the loading screen would go back to the main menu.
  prefs().setInt(keys::kLoad, 1);
}

BD_REGISTER(freemode)

}  // namespace bd
