#include "core/resetmap.h"

#include "core/keys.h"
#include "platform/prefs.h"

namespace bd {

void resetmap::describe(ClassBuilder<resetmap>&) {}

void resetmap::start() {
  // Unlocks, coins, trucks and settings are never taken back here.
  PrefStore& store = prefs();
  store.setInt(keys::kFreeModeScriptOff, 0);
  store.setInt(keys::kLoad, 0);
  for (const std::string& marker : keys::guideMarkers()) store.setInt(marker, 0);
  store.setInt(keys::kLastPoint, 0);
  for (int level = 1; level <= keys::kLevelCount; ++level) store.setInt(keys::levelCompleted(level), 0);
}

BD_REGISTER(resetmap)

}  // namespace bd
