/*
 * Plays out one pick-up stop of a level, with the differences between stops read from a table row:
 * field names, keys, camera order, win test and successor. Contact shows the pick-up button, and a
 * pending request hides the collider cube. pickupanimation swaps the driving view for the film and
 * schedules maincamerainvoke, which gives control back, runs the win test and schedules collider.
 * collider closes this stop and opens its successor, so the level moves along one link at a time.
 */
#include "level/collection_point.h"

#include <string>

#include "controls/steering_mode.h"
#include "level/level_manager.h"
#include "level/mission_complete.h"
#include "level/pickup_garbage.h"
#include "level/scene_objects.h"
#include "level/trash_throw.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "core/keys.h"

namespace bd {

namespace {

constexpr double kColliderDelay = 1.0;  // from the return of control to the next point
constexpr const char* kAnimationClip = "Take 001";

// A point reference may only hold a point of the named class, as the chain of
// each level is typed member by member.
void onlyClass(ClassBuilder<CollectionPoint>& c, const char* className) {
  std::string wanted = className;
  // Acts on the field declared last, so the call must directly follow its c.field. The name is
  // captured as a string of its own because the check runs after this function has returned.
  c.info().fields.back().accepts = [wanted](Component& comp) {
    return dynamic_cast<CollectionPoint*>(&comp) != nullptr && comp.classInfo().name == wanted;
  };
}

// Entries are written in list order, so a key listed twice ends with its last value.
void write(PrefStore& prefs, const std::vector<KeyWrite>& writes) {
  for (const KeyWrite& w : writes) prefs.setInt(w.key, w.value);
}

}  // namespace

void CollectionPoint::describe(ClassBuilder<CollectionPoint>& c) {
  // The row is the one handed to registerClass below; without it there would be no field names to
  // declare.
  const PointRow& r = *static_cast<const PointRow*>(c.info().row);
  c.field("animationcamera", &CollectionPoint::animationcamera);
  c.field("maincamera", &CollectionPoint::maincamera);
  c.field("animationObj", &CollectionPoint::animationObj);
  c.field("truck", &CollectionPoint::truck);
  c.field("collidercube", &CollectionPoint::collidercube);
  c.field(r.ownRootField, &CollectionPoint::ownRoot);
  c.field("trashcan", &CollectionPoint::trashcan);
  c.field("levelcomplete", &CollectionPoint::levelcomplete);
  c.field("missioncontrolls", &CollectionPoint::missioncontrolls);
  c.field("missionComplete", &CollectionPoint::missionComplete);
  c.field("fillimg", &CollectionPoint::fillimg);
  // The last stop links to a drop-off and the others to another point. collider makes the same
  // test, so it follows the link that was declared here.
  if (r.endsAtDropOff()) {
    c.field(r.successorField, &CollectionPoint::trash);
  } else {
    c.field(r.successorField, &CollectionPoint::next);
    onlyClass(c, r.successorClass);
  }
  c.field("steeringwheel", &CollectionPoint::steeringwheel);
  c.field("check", &CollectionPoint::check);
  c.field("materials", &CollectionPoint::materials);
  c.field("truckBody", &CollectionPoint::truckBody);
  c.field("pickupbtn", &CollectionPoint::pickupbtn);
  if (r.extraField == ExtraField::Txt) c.field("txt", &CollectionPoint::txt);
  if (r.extraField == ExtraField::PickupMethode) c.field("pickupmethode", &CollectionPoint::pickupmethode);

  c.op("pickupanimation", &CollectionPoint::pickupanimation);
  c.op("maincamerainvoke", &CollectionPoint::maincamerainvoke);
  c.op("trashcans", &CollectionPoint::trashcans);
  c.op("collider", &CollectionPoint::collider);
  c.op("truckslection", &CollectionPoint::truckslection);
}

namespace {
// Every member of the point table is a class of its own name.
[[maybe_unused]] const bool registered = [] {
  // One C++ class is registered under many names, each with the address of its row, so the rows
  // must stay in place for as long as the classes are used.
  for (const PointRow& r : pointRows()) registerClass<CollectionPoint>(r.className, &CollectionPoint::describe, &r);
  return true;
}();
}  // namespace

bool pickupRequestTaken(Component& taker, const ObjRef& collidercube) {
  if (!pickupgarbage::checkanimation) return false;
  // The flag is shared by all takers and cleared before the key is tested: the first to look uses
  // up the request, even when the key is not 1 and nothing is hidden.
  pickupgarbage::checkanimation = false;
  if (taker.prefs().getInt(keys::kPickUpTrash) != 1) return false;
  setActive(collidercube, false);
  return true;
}

void CollectionPoint::awake() { pickupgarbage::clearOnShutdown(engine()); }

void CollectionPoint::start() {
  const PointRow& r = row();
  // Such a row leaves both its own key and the fill image key as they were stored.
  if (r.writesNoKeyAtStart) return;
  if (r.pointKey) prefs().setInt(r.pointKey, 0);
  if (!r.skipsFillimageAtStart) prefs().setInt(keys::kFillImage, 1);
}

void CollectionPoint::update() { takePickupRequest(*this, collidercube); }

void CollectionPoint::onTriggerEnter(Object& other) {
  // Its own tag on the intruder removes the point, and with it everything it
  // had scheduled; the button shows on every contact all the same.
  if (other.compareTag(row().tag)) engine().destroy(&object());
  setActive(pickupbtn, true);
  if (row().callsShowJieShao) {
    if (LevelManager* manager = LevelManager::Instance()) manager->showJieShao();
  }
}

void CollectionPoint::pickupanimation() {
  const PointRow& r = row();
  // Steering is held off during the film; returnWheel gives it back, and a row may opt out of
  // either half separately.
  if (!r.keepsWheelAtPickup) setWheelSteering(steeringwheel.get(), false);
  setActive(fillimg, false);
  setActive(trashcan, false);
  setActive(maincamera, false);
  if (r.deactivatesLevelcomplete) setActive(levelcomplete, false);
  setActive(missioncontrolls, false);
  setActive(truck, true);
  setActive(animationcamera, true);
  if (r.animationObject) playAnimationObject(r.animationObject);
  if (!r.silentPickup) log().write("animation start");
  // These keys are stored as the film begins, well ahead of the completion test that
  // maincamerainvoke makes once it is over.
  if (r.pointKey) prefs().setInt(r.pointKey, 1);
  write(prefs(), r.markers);
  // Both calls share one delay, so the trash can hidden above returns together with the driving
  // camera.
  invoke(&CollectionPoint::maincamerainvoke, r.returnDelay());
  invoke(&CollectionPoint::trashcans, r.returnDelay());
}

void CollectionPoint::playAnimationObject(const char* name) {
  Object* found = engine().find(name);
  // The lookup result replaces whatever the scene had set, and becomes empty when nothing is
  // found.
  animationObj = found;
  Animation* animation = found ? found->get<Animation>() : nullptr;
  if (animation) {
    animation->play(kAnimationClip);
    return;
  }
  // The pick-up goes on without its film; the scene lacks the object.
  log().write(std::string(row().className) + ": no active animation object '" + name + "'" +
              (found ? " with an animation" : "") + ", pick-up goes on without it");
}

void CollectionPoint::trashcans() { setActive(trashcan, true); }

void CollectionPoint::returnWheel() {
  VehicleController* wheel = steeringwheel.get();
  // The three modes that restore the wheel make the same call and differ only in what they log;
  // Kept does not touch the wheel.
  switch (row().wheelReturn) {
    case WheelReturn::Kept:
      return;
    case WheelReturn::Silent:
      restoreWheelSteering(wheel, prefs());
      return;
    case WheelReturn::Logged:
      log().write(restoreWheelSteering(wheel, prefs()) ? "steeringcontrols offffff" : "steeringcontrols onnnnnnnn");
      return;
    case WheelReturn::LoggedWhenOn:
      if (restoreWheelSteering(wheel, prefs())) log().write("steeringcontrols offffff");
      return;
  }
}

void CollectionPoint::switchToDrivingCamera() {
  // Some rows leave the film camera on while the driving camera and the controls come back.
  if (!row().keepsAnimationCamera) setActive(animationcamera, false);
  setActive(maincamera, true);
  setActive(missioncontrolls, true);
}

bool CollectionPoint::completionTestPasses() const {
  switch (row().completion) {
    case Completion::None:
      return false;
    case Completion::Always:
      return true;
    case Completion::Keys:
      // Every listed key must hold 1, and the first that does not ends the test; an empty list
      // passes.
      for (const char* key : row().testKeys) {
        if (prefs().getInt(key) != 1) return false;
      }
      return true;
  }
  // Reached only with a value outside the enum, which counts as not passed.
  return false;
}

void CollectionPoint::maincamerainvoke() {
  const PointRow& r = row();
  if (r.cameraBeforeWheel) {
    // Level 1's point: controls first, then the wheel, then the camera off.
    setActive(maincamera, true);
    setActive(missioncontrolls, true);
    returnWheel();
    setActive(animationcamera, false);
  } else {
    returnWheel();
    switchToDrivingCamera();
  }
  // Stored before the test, so a row that lists this key among its test keys finds it already set.
  if (r.writesPoint2DisableBeforeTest) prefs().setInt(keys::kPoint2IsDisable, 1);
  if (completionTestPasses()) {
    // The pass keys are stored before wingame runs, so anything it reads from them is up to date.
    write(prefs(), r.onPass);
    if (r.winsOnPass) {
      // The controls were switched on a moment ago by the return to driving; a win takes them away
      // again.
      setActive(missioncontrolls, false);
      if (missioncomplete* outcome = missionComplete.get()) outcome->wingame();
    }
  }
  // Scheduled whether or not the test passed, so the stop is closed after a win as well.
  invoke(&CollectionPoint::collider, kColliderDelay);
}

void CollectionPoint::collider() {
  setActive(collidercube, false);
  setActive(ownRoot, false);
  // The last stop opens the drop-off's lastpoint, any other the root of the next point. With the
  // successor left empty nothing opens and the chain ends here.
  if (row().endsAtDropOff()) {
    if (trashthrow* dropOff = trash.get()) setActive(dropOff->lastpoint, true);
  } else if (CollectionPoint* following = next.get()) {
    setActive(following->ownRoot, true);
  }
}

}  // namespace bd
