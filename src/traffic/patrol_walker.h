#pragma once
// A patrolling walker: walks its list of waypoints on the horizontal plane
// through its own character mover (so walls stop it), turning smoothly towards
// each, pausing at each for pauseDuration seconds of game time, then either
// starting the list again or standing still after the last one.
#include <vector>

#include "platform/component.h"

namespace bd {

class CharacterController;

class WayPoint : public Component {
  BD_COMPONENT(WayPoint)
 public:
  static void describe(ClassBuilder<WayPoint>& c);

  void start() override;
  void update() override;
  // One frame of walking towards the current waypoint, or of pausing at it.
  void patrol();

  std::vector<ObjRef> waypoint;
  float patrolSpeed = 3.0f;
  bool loop = true;
  float dampingLook = 6.0f;
  float pauseDuration = 0.0f;

  // Working state.
  float curTime = 0.0f;  // game time of arrival at the current waypoint; 0 before
  int currentWaypoint = 0;
  CharacterController* character = nullptr;
};

}  // namespace bd
