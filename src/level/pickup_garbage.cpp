/*
 * Turns a press of the pick-up button into a request for another object to take up. pickupanim()
 * removes the button and the driving controls, resets the fill value, then raises the static flag
 * and stores a matching mark in the prefs. The flag outlives both component and engine, so start()
 * and a shutdown hook lower it.
 */
#include "level/pickup_garbage.h"

#include "controls/steering_mode.h"
#include "level/collection_point.h"
#include "level/scene_objects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "core/keys.h"

namespace bd {

bool pickupgarbage::checkanimation = false;

void pickupgarbage::describe(ClassBuilder<pickupgarbage>& c) {
  c.field("pickupbtn", &pickupgarbage::pickupbtn);
  c.field("pickupanimation", &pickupgarbage::pickupanimation);
  // Must directly follow the field it restricts, since back() is whichever field was added last.
  c.info().fields.back().accepts = [](Component& comp) {
    return dynamic_cast<CollectionPoint*>(&comp) != nullptr && comp.classInfo().name == "colliderscriptllevel3p222";
  };
  // The static flag, readable and settable by name like any field.
  FieldInfo flag;
  flag.name = "checkanimation";
  flag.kind = FieldKind::Bool;
  flag.get = [](Component&) { return Value(checkanimation); };
  flag.set = [](Component&, const Value& v) { checkanimation = v.toBool(); };
  c.info().fields.push_back(std::move(flag));
  c.op("pickupanim", &pickupgarbage::pickupanim);
}
BD_REGISTER(pickupgarbage)

namespace {
Engine* hookedEngine = nullptr;
}  // namespace

void pickupgarbage::clearOnShutdown(Engine& engine) {
  // A request left over from a run that ended mid-press must not reach the next one.
  if (hookedEngine == &engine) return;
  // Remembering the engine keeps it to one hook however often this is called; the hook forgets it
  // again, so the next run registers anew.
  hookedEngine = &engine;
  engine.addShutdownHook([] {
    checkanimation = false;
    hookedEngine = nullptr;
  });
}

void pickupgarbage::awake() { clearOnShutdown(engine()); }

void pickupgarbage::start() {
  checkanimation = false;
  prefs().setInt(keys::kPickUpTrash, 0);
}

void pickupgarbage::pickupanim() {
  CollectionPoint* point = pickupanimation.get();
  setActive(pickupbtn, false);
  if (point) {
    setWheelSteering(point->steeringwheel.get(), false);
    setActive(point->missioncontrolls, false);
  }
  prefs().setInt(keys::kFillImage, 0);
  if (point && !point->check) setActive(point->fillimg, true);
  checkanimation = true;
  clearOnShutdown(engine());
  prefs().setInt(keys::kPickUpTrash, 1);
  prefs().flush();
  log().write("pickupanim");
}

}  // namespace bd
