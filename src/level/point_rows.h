#pragma once
// One row per collection-point class. Every point of the game runs the same
// steps (collection_point.h); a row says what differs: its keys, its tag, its
// fields' names, its animation, what its completion test reads and writes,
// and the handful of members that skip or reorder a step.
#include <string_view>
#include <vector>

namespace bd {

struct KeyWrite {
  const char* key;
  int value;
};

// What `maincamerainvoke` does once control has returned.
enum class Completion {
  None,    // no test, nothing written
  Always,  // level 1: passes whatever the keys hold
  Keys,    // passes when every test key reads 1 (reading stops at the first that does not)
};

// How `maincamerainvoke` gives the steering wheel back.
enum class WheelReturn {
  Logged,        // "steeringcontrols offffff" when on, "steeringcontrols onnnnnnnn" when off
  LoggedWhenOn,  // only the "offffff" line, when switching it on
  Silent,        // restored without a line
  Kept,          // not touched: the wheel stays off from the pick-up on
};

// A field that only one member declares and no step uses.
enum class ExtraField { None, Txt, PickupMethode };

struct PointRow {
  const char* className;
  int level;
  int point;
  const char* tag;             // a collider carrying it removes the point
  const char* pointKey;        // nullptr: level 1's point has none
  const char* ownRootField;    // the field holding the point's own root object
  const char* successorField;  // "level5p3"-style for the next point, "trash" for the drop-off
  const char* successorClass;  // class of the next point; nullptr: the drop-off comes next
  const char* animationObject; // nullptr: no animation, control returns after 0.1 s
  std::vector<KeyWrite> markers;  // guide markers handed on in `pickupanimation`
  Completion completion = Completion::Keys;
  std::vector<const char*> testKeys;
  std::vector<KeyWrite> onPass;  // written, in order, when the test passes

  // Members that differ in more than these values.
  bool writesNoKeyAtStart = false;      // nothing written when the object starts
  bool skipsFillimageAtStart = false;   // point key 0 only, no "fillimage" 1
  bool callsShowJieShao = false;        // the trigger opens level 1's introduction
  bool silentPickup = false;            // `pickupanimation` logs nothing
  WheelReturn wheelReturn = WheelReturn::Logged;
  bool cameraBeforeWheel = false;       // driving camera and controls back before the wheel
  bool writesPoint2DisableBeforeTest = false;  // "point2 is disable" 1 ahead of the test
  bool winsOnPass = false;              // a passed test ends the level at once
  bool keepsWheelAtPickup = false;      // `pickupanimation` leaves the wheel alone
  bool deactivatesLevelcomplete = false;  // `pickupanimation` also hides `levelcomplete`
  bool keepsAnimationCamera = false;    // `maincamerainvoke` leaves the animation camera on
  ExtraField extraField = ExtraField::None;

  // Seconds from the start of the pick-up to the return of control.
  double returnDelay() const { return animationObject ? 11.0 : 0.1; }
  bool endsAtDropOff() const { return successorClass == nullptr; }
};

// The 25 members, level by level; the addresses stay put for the whole run.
const std::vector<PointRow>& pointRows();
const PointRow* findPointRow(std::string_view className);

}  // namespace bd
