/*
 * Works out the newest open level from the saved progress on each late update and shows at most
 * one badge to match.
 */
#include "frontend/newest_level_mark.h"

#include "core/keys.h"
#include "platform/prefs.h"

namespace bd {

void NewestLevelMark::describe(ClassBuilder<NewestLevelMark>& c) {
  c.field("badges", &NewestLevelMark::badges);
  c.field("marked", &NewestLevelMark::marked);
}
BD_REGISTER(NewestLevelMark)

int newestOpenLevel(const PrefStore& prefs) {
  // The search stops at the highest unlocked level: with 1 to 5 unlocked and 5 won, the result is
  // 0.
  for (int level = keys::kLevelCount; level >= 1; --level) {
    const bool unlocked = level == 1 || prefs.getInt(keys::levelUnlock(level)) == 1;
    if (unlocked) return prefs.getInt(keys::levelCompleted(level)) == 1 ? 0 : level;
  }
  return 0;
}

void NewestLevelMark::lateUpdate() {
  marked = newestOpenLevel(prefs());
  for (size_t i = 0; i < badges.size(); ++i) {
    if (Object* badge = badges[i].get()) badge->setActive(static_cast<int>(i) + 1 == marked);
  }
}

}  // namespace bd
