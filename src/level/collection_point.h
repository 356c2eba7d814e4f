#pragma once
// A collection point: a zone of trash cans that the truck empties. The truck
// drives in, the pick-up button appears, the player presses it; three seconds
// later the animation camera films the pick-up, the point records itself as
// emptied and hands the guide marker on; when the animation is over control
// comes back, the point checks whether the whole level is emptied, and a
// second later it switches itself off and the next point (or the drop-off) on.
//
// Every point of the game is this one class under its own class name; the
// class's row (point_rows.h) carries the member's keys, names and quirks.
#include <vector>

#include "level/point_rows.h"
#include "platform/component.h"
#include "platform/render.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"

namespace bd {

class missioncomplete;
class pickupgarbage;
class trashthrow;

class CollectionPoint : public Component {
 public:
  // Registers one class per row, each with its own field names.
  static void describe(ClassBuilder<CollectionPoint>& c);

  const PointRow& row() const { return *static_cast<const PointRow*>(classInfo().row); }

  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(Object& other) override;

  void pickupanimation();
  void maincamerainvoke();
  void trashcans();
  void collider();
  void truckslection() {}

  ObjRef animationcamera;
  ObjRef maincamera;
  ObjRef animationObj;  // found by name when the pick-up starts
  ObjRef truck;
  ObjRef collidercube;
  ObjRef ownRoot;  // scene name from the row: point2, level4, ...
  ObjRef trashcan;
  ObjRef levelcomplete;
  ObjRef missioncontrolls;
  Ref<missioncomplete> missionComplete;
  ObjRef fillimg;
  Ref<CollectionPoint> next;  // scene name from the row: level5p3, ...; the next point of the chain
  Ref<trashthrow> trash;      // the drop-off, for the level's last point
  Ref<VehicleController> steeringwheel;
  bool check = false;
  std::vector<MaterialPtr> materials;
  ObjRef truckBody;
  ObjRef pickupbtn;
  Ref<Text> txt;                    // level2point2 only
  Ref<pickupgarbage> pickupmethode;  // colliderscriptllevel3p222 only

 private:
  void returnWheel();
  void switchToDrivingCamera();
  bool completionTestPasses() const;
  void playAnimationObject(const char* name);
};

// Shared by every point and the drop-off: the request of the pick-up button
// is taken by the first of them whose per-frame step sees it, and the
// taker's pick-up (its operation pickupanimation) follows kPickupDelay later.
inline constexpr double kPickupDelay = 3.0;
// True when the request was there and the taker's pick-up is due.
bool pickupRequestTaken(Component& taker, const ObjRef& collidercube);
template <class Taker>
void takePickupRequest(Taker& taker, const ObjRef& collidercube) {
  if (pickupRequestTaken(taker, collidercube)) taker.invoke(&Taker::pickupanimation, kPickupDelay);
}

}  // namespace bd
