#pragma once
// The guide arrow: every frame it reads the guide markers the level manager
// and the collection points keep in the progress store and turns toward the
// place of the current goal. It keeps no state of its own.
#include "platform/component.h"

namespace bd {

class LookAtBehaviour : public Component {
  BD_COMPONENT(LookAtBehaviour)
 public:
  static void describe(ClassBuilder<LookAtBehaviour>& c);

  void start() override;
  void update() override;

  // The place the guide points at now: the first guide marker set in the
  // progress store wins, level 2's first point when none is; empty without a goal.
  ObjRef currentTarget() const;

  // The places the guide can point at (their objects' positions).
  ObjRef Target1, Target2, Target3, Target4, Target5, Target6, Target7, Target8, Target9,
      Target10, Target11, Target12, Target13, Target14, Target15, Target16, Target17, Target18,
      Target19, Target20, Target21, Target22, Target23, Target24, Target25;
  ObjRef cube;

 private:
  void turnToward(const ObjRef& target);
};

}  // namespace bd
