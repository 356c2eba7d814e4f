/*
 * Checks the stored flag of each level at start and switches on the same block of entries for any
 * that is set.
 */
#include "frontend/free_level_selection.h"

#include "core/keys.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace bd {

void freelevelselection::describe(ClassBuilder<freelevelselection>& c) {
  c.field("freelevel", &freelevelselection::freelevel);
}

void freelevelselection::start() {
  for (int level = 1; level <= keys::kLevelCount; ++level) {
    if (prefs().getInt(keys::freeLevel(level)) != 1) continue;
    for (int i = 0; i < kEntries; ++i) {
      // at throws when the list holds fewer than kEntries objects.
      freelevel.at(i)->setActive(true);
      log().write("load freee mode levelssssss");
    }
  }
}

BD_REGISTER(freelevelselection)

}  // namespace bd
