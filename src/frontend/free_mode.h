#pragma once
// Free mode: a level drawn at random (1 to 7; level 8 is never drawn) instead
// of one picked on the level selection, marked in the store so that the
// gameplay scene places its free-mode points, then on through the loading
// screen straight into the gameplay scene.
#include "platform/component.h"

namespace bd {

class freemode : public Component {
  BD_COMPONENT(freemode)
 public:
  static constexpr int kFirstLevel = 1;
  static constexpr int kLastLevel = 7;
  static void describe(ClassBuilder<freemode>& c);

  // The free-mode button.
  void freemode1();

  int num = 0;  // the level drawn by the last freemode1
};

}  // namespace bd
