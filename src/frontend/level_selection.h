#pragma once
// The level selection: eight levels with a lock on every level not yet
// unlocked (level 1 is always open), the lock panel for a locked one, and a
// rewarded video that unlocks the lowest locked level. Choosing a playable
// level records it with its traffic and opens the truck store.
#include <vector>

#include "platform/component.h"

namespace bd {

class levelselection : public Component {
  BD_COMPONENT(levelselection)
 public:
  static void describe(ClassBuilder<levelselection>& c);

  ObjRef lockpanel;
  ObjRef scrolling;
  std::vector<ObjRef> lockimges;  // levels 2..8: entry 0 is level 2
  ObjRef giftBtn;
  ObjRef levelGift;
  int levelGiftNum = 0;  // first locked level (2..8), 0 when all are open

  void awake() override;
  void update() override;

  void updateUi();
  void levelselect(int num);
  void lockpanel1();
  void backtomenu();
  void clickGift();
};

}  // namespace bd
