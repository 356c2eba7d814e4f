#pragma once
// Keeps the race marker "break" level with the object "Race": every frame the
// marker takes Race's x, keeps its own height and sits at depth 0.
#include "platform/component.h"

namespace bd {

class Main_Object : public Component {
  BD_COMPONENT(Main_Object)
 public:
  static void describe(ClassBuilder<Main_Object>&) {}
  void update() override;
};

}  // namespace bd
