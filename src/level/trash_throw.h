#pragma once
// The drop-off at the end of every level: the last point switches its zone
// on, the truck drives in, the pick-up button appears once, and after the
// unloading animation the level is won.
//
// It sits on the drop-off zone itself, so it has no per-frame step (and does
// not compete for the button's request) until the zone is switched on.
#include <vector>

#include "platform/component.h"
#include "platform/render.h"
#include "platform/vehicle.h"

namespace bd {

class missioncomplete;

class trashthrow : public Component {
  BD_COMPONENT(trashthrow)
 public:
  static void describe(ClassBuilder<trashthrow>& c);

  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(Object& other) override;

  void pickupanimation();
  void maincamerainvoke();
  void collider();

  ObjRef level1p1, level2p2, level3p3, level4p4, level5p5, level6p3, level7p3, level8p3;
  ObjRef animationcamera;
  ObjRef maincamera;
  ObjRef animationObj;
  ObjRef truck;
  ObjRef collidercube;
  ObjRef lastpoint;  // the drop-off zone
  ObjRef levelcomplete;
  ObjRef missioncontrolls;
  Ref<missioncomplete> missionComplete;
  ObjRef fillimg;
  Ref<VehicleController> steeringwheel;
  bool check = false;  // the button was already offered here
  std::vector<MaterialPtr> materials;
  ObjRef truckBody;
  ObjRef pickupbtn;

 private:
  void enableUnloading(bool on);
};

}  // namespace bd
