/*
 * Turns its object toward the target of the first marker found set in the progress store. update()
 * asks currentTarget() each frame and passes the result to turnToward(), so code that changes a
 * marker redirects the guide without calling it. When several markers are set, the order of the
 * goal table settles which one counts.
 */
#include "level/look_at_behaviour.h"

#include <string_view>

#include "platform/prefs.h"
#include "core/keys.h"

namespace bd {

void LookAtBehaviour::describe(ClassBuilder<LookAtBehaviour>& c) {
  c.field("Target1", &LookAtBehaviour::Target1);
  c.field("Target2", &LookAtBehaviour::Target2);
  c.field("Target3", &LookAtBehaviour::Target3);
  c.field("Target4", &LookAtBehaviour::Target4);
  c.field("Target5", &LookAtBehaviour::Target5);
  c.field("Target6", &LookAtBehaviour::Target6);
  c.field("Target7", &LookAtBehaviour::Target7);
  c.field("Target8", &LookAtBehaviour::Target8);
  c.field("Target9", &LookAtBehaviour::Target9);
  c.field("Target10", &LookAtBehaviour::Target10);
  c.field("Target11", &LookAtBehaviour::Target11);
  c.field("Target12", &LookAtBehaviour::Target12);
  c.field("Target13", &LookAtBehaviour::Target13);
  c.field("Target14", &LookAtBehaviour::Target14);
  c.field("Target15", &LookAtBehaviour::Target15);
  c.field("Target16", &LookAtBehaviour::Target16);
  c.field("Target17", &LookAtBehaviour::Target17);
  c.field("Target18", &LookAtBehaviour::Target18);
  c.field("Target19", &LookAtBehaviour::Target19);
  c.field("Target20", &LookAtBehaviour::Target20);
  c.field("Target21", &LookAtBehaviour::Target21);
  c.field("Target22", &LookAtBehaviour::Target22);
  c.field("Target23", &LookAtBehaviour::Target23);
  c.field("Target24", &LookAtBehaviour::Target24);
  c.field("Target25", &LookAtBehaviour::Target25);
  c.field("cube", &LookAtBehaviour::cube);
}
BD_REGISTER(LookAtBehaviour)

void LookAtBehaviour::start() { prefs().setInt(keys::kPoint2IsDisable, 0); }

void LookAtBehaviour::update() {
  // No goal: the guide holds its last direction.
  turnToward(currentTarget());
}

// Reads the store afresh on each call, at most 25 lookups: the 24 table entries and then level 2's
// first marker.
ObjRef LookAtBehaviour::currentTarget() const {
  // Pairs a marker with a pointer to member, so one constant table serves every instance while the
  // target itself is read from this object at the time of the call. The marker text has to match
  // the stored key exactly, or the entry is passed over.
  struct Goal {
    std::string_view marker;
    ObjRef LookAtBehaviour::*target;
  };
  // Earlier markers win: a marker left up by an abandoned level would beat the
  // current level's, which is why the progress reset clears them all.
  static constexpr Goal kGoals[] = {
      {"level1 is active", &LookAtBehaviour::Target15},
      {"point2 is disable", &LookAtBehaviour::Target2},
      {"level3 is active", &LookAtBehaviour::Target3},
      {"level3 point2 is active", &LookAtBehaviour::Target4},
      {"level3 point3 is active", &LookAtBehaviour::Target5},
      {"level4 is active", &LookAtBehaviour::Target6},
      {"level4 point2 is active", &LookAtBehaviour::Target7},
      {"level4 point3 is active", &LookAtBehaviour::Target8},
      {"level4 point4 is active", &LookAtBehaviour::Target9},
      {"level5 is active", &LookAtBehaviour::Target10},
      {"level5 point2 is active", &LookAtBehaviour::Target11},
      {"level5 point3 is active", &LookAtBehaviour::Target12},
      {"level5 point4 is active", &LookAtBehaviour::Target13},
      {"level5 point5 is active", &LookAtBehaviour::Target14},
      {"level6 is active", &LookAtBehaviour::Target16},
      {"level6 point2 is active", &LookAtBehaviour::Target17},
      {"level6 point3 is active", &LookAtBehaviour::Target18},
      {"level7 is active", &LookAtBehaviour::Target19},
      {"level7 point2 is active", &LookAtBehaviour::Target20},
      {"level7 point3 is active", &LookAtBehaviour::Target21},
      {"level8 is active", &LookAtBehaviour::Target22},
      {"level8 point2 is active", &LookAtBehaviour::Target23},
      {"level8 point3 is active", &LookAtBehaviour::Target24},
      {"lastpoint", &LookAtBehaviour::Target25},
  };
  for (const Goal& goal : kGoals) {
    // Only the value 1 counts as set. With both "level4 is active" and "level4 point2 is active"
    // at 1 the guide stays on Target6, so the earlier marker must be cleared before the next point
    // shows. A set marker whose target is empty ends the search as well, and the guide then holds
    // still.
    if (prefs().getInt(goal.marker) == 1) return this->*goal.target;
  }
  // Level 2's first marker stays up all level long; its second point's marker
  // comes later in the order above and turns the guide on from there.
  if (prefs().getInt(keys::levelActive(2)) == 1) return Target1;
  return ObjRef();
}

// Uses the target's full position, height included, so the guide may tilt up or down; GuideArrow
// keeps only the turn about the vertical for the arrow beneath it.
void LookAtBehaviour::turnToward(const ObjRef& target) {
  if (target) transform().lookAt(target->transform().position());
}

}  // namespace bd
