#pragma once
// The level pages show which level a player has just opened: the badge of
// the newest level unlocked and not yet won shows on its card, every other
// badge hides. It follows the store of progress every frame (a gift that
// unlocks a level shows at once); the pages themselves stay where they start.
#include <vector>

#include "platform/component.h"

namespace bd {

class NewestLevelMark : public Component {
  BD_COMPONENT(NewestLevelMark)
 public:
  static void describe(ClassBuilder<NewestLevelMark>& c);
  void lateUpdate() override;

  std::vector<ObjRef> badges;  // entry i on level i + 1's card
  int marked = 0;              // the level whose badge shows, 0 for none
};

// The highest level unlocked (level 1 always is) that is not completed; 0 when every one is.
int newestOpenLevel(const PrefStore& prefs);

}  // namespace bd
