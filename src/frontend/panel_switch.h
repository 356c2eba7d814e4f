#pragma once
// Lets a button show or hide a panel: the store's two screens switch with it,
// and the gift offers close with it. It sits on the panel it switches.
#include "platform/component.h"

namespace bd {

class PanelSwitch : public Component {
  BD_COMPONENT(PanelSwitch)
 public:
  static void describe(ClassBuilder<PanelSwitch>& c);
  void show();
  void hide();
};

}  // namespace bd
