#pragma once
// The store-channel buttons. App stores differ in what a game must offer on
// its screens (privacy page, customer service, age badge, more games, a
// language switch); every such button stands on its screen once and decides
// when it starts, from the native bridge's answers, whether it is shown.
// The same component carries the buttons' actions.
#include "platform/class_info.h"
#include "platform/component.h"

namespace bd {

enum class BTN { REWARD, ORDER, MOREGAME, YINSI, KEFU, EXIT, AGE, LANG };

// The names scene data writes BTN values with.
const EnumInfo& btnEnum();

class ButtonMgr : public Component {
  BD_COMPONENT(ButtonMgr)
 public:
  static void describe(ClassBuilder<ButtonMgr>& c);
  void start() override;

  void clickReward();
  void clickBuy();
  void more();
  void clickYS();
  void exit();
  void clickAge();
  // "zh" becomes "en", anything else "zh"; every localized widget follows in
  // the next frame.
  void changeLang();

  BTN name = BTN::REWARD;

 private:
  bool shownOnThisChannel();
  void setUpAgeBadge();
};

}  // namespace bd
