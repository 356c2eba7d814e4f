/*
 * Shows a random number of the scene's extra objects, from the front of lockimges, when the stored
 * free-mode key is 1; otherwise nothing changes.
 */
#include "level/free_mode_points.h"

#include <string>

#include "level/scene_objects.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "core/keys.h"

namespace bd {

void freemodepoints::describe(ClassBuilder<freemodepoints>& c) {
  c.field("lockimges", &freemodepoints::lockimges);
  c.field("flag", &freemodepoints::flag);
  c.op("freemoed", &freemodepoints::freemoed);
}
BD_REGISTER(freemodepoints)

void freemodepoints::freemoed() {
  if (prefs().getInt(keys::kFreeModePoints) != 1) return;
  // The upper bound is excluded, so the draw is 1 to 7. flag keeps the draw even when lockimges is
  // shorter.
  flag = random().range(1, 8);
  log().write("number" + std::to_string(flag));
  // A scene with fewer extras than the draw shows all it has.
  for (int i = 0; i < flag && i < static_cast<int>(lockimges.size()); ++i) {
    setActive(lockimges[static_cast<size_t>(i)], true);
    log().write("loop is runnningggggggggggggggg" + std::to_string(i));
  }
}

}  // namespace bd
