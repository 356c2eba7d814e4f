#pragma once
// Clears the level-progress keys whenever its object starts, so that a
// marker left behind by an abandoned level never steers the next one. Lives
// in the level selection, which every start of a level from the menus passes.
#include "platform/component.h"

namespace bd {

class resetmap : public Component {
  BD_COMPONENT(resetmap)
 public:
  static void describe(ClassBuilder<resetmap>& c);
  void start() override;
};

}  // namespace bd
