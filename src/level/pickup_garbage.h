#pragma once
// The pick-up button. Pressing it takes the driving controls away and leaves
// a request that the first active point (or the drop-off) takes in its next
// per-frame step.
#include "platform/component.h"

namespace bd {

class CollectionPoint;

class pickupgarbage : public Component {
  BD_COMPONENT(pickupgarbage)
 public:
  static void describe(ClassBuilder<pickupgarbage>& c);

  void awake() override;
  void start() override;
  void pickupanim();

  // A pick-up was requested and no point has taken it yet. One flag for the
  // whole program; cleared when the button starts and when the engine stops.
  static bool checkanimation;
  // Clears the flag when engine shuts down; every user of the flag calls it,
  // as the button itself may never have been shown.
  static void clearOnShutdown(Engine& engine);

  ObjRef pickupbtn;
  // The one point through which the button reaches the truck, the driving
  // controls and the fill display, whichever level is played (a
  // colliderscriptllevel3p222).
  Ref<CollectionPoint> pickupanimation;
};

}  // namespace bd
