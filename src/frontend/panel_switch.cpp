/*
 * Switches the object it sits on active or inactive through two operations open to buttons.
 */
#include "frontend/panel_switch.h"

namespace bd {

void PanelSwitch::describe(ClassBuilder<PanelSwitch>& c) {
  c.op("show", &PanelSwitch::show);
  c.op("hide", &PanelSwitch::hide);
}

void PanelSwitch::show() { object().setActive(true); }
void PanelSwitch::hide() { object().setActive(false); }

BD_REGISTER(PanelSwitch)

}  // namespace bd
