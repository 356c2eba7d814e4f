#pragma once
// A pedestrian: walks a fixed circuit of four route points with its feet on
// the terrain, playing "Walk" while it moves and "Idle" while it pauses at a
// point (1 s at the first and third, 0.5 s at the second and fourth).
//
// The stage is a float that only the wait routines change: every frame spent
// near a point starts one more routine, and each of them writes its stage when
// it ends, so late ones write the same stage again.
#include "platform/component.h"

namespace bd {

class Animation;

class waypointstraffic : public Component {
  BD_COMPONENT(waypointstraffic)
 public:
  static void describe(ClassBuilder<waypointstraffic>& c);

  void start() override;
  void update() override;

  // Each waits waitTime seconds, then sets the stage to 1, 2, 3 or 4.
  void Waitone(float waitTime);
  void Waittwo(float waitTime);
  void Waitthree(float waitTime);
  void Waitfour(float waitTime);

  float moveSpeed = 3.0f;
  ObjRef starttarget, target2, target3, target4;

  // Working state.
  float rotationSpeed = 3.0f;
  float distance = 0.0f;
  bool starttar = true;  // still on the first approach to starttarget
  float number = 0.0f;   // the stage: 0 on the first approach, then 1 to 4

 private:
  using WaitRoutine = void (waypointstraffic::*)(float);
  // Walks towards destination or, once near it, idles and starts wait.
  // Returns whether it arrived this frame.
  bool handleStage(const ObjRef& destination, float pause, WaitRoutine wait);
  void walkTowards(glm::vec3 destination);
  void waitThenSet(float waitTime, float stage);
  void playClip(const char* clip);

  Animation* animation_ = nullptr;
};

}  // namespace bd
