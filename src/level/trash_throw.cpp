/*
 * Runs the unloading at the drop-off. The first trigger contact offers the pick-up button, and
 * update passes collidercube to takePickupRequest. pickupanimation hands the view to the animation
 * camera and starts a chain of two delayed calls: maincamerainvoke restores the view and reports
 * the win, then collider switches the zone off. An object switched through setActive may be
 * missing without breaking that chain.
 */
#include "level/trash_throw.h"

#include "controls/steering_mode.h"
#include "level/collection_point.h"
#include "level/mission_complete.h"
#include "level/pickup_garbage.h"
#include "level/scene_objects.h"
#include "platform/animation.h"
#include "platform/log.h"

namespace bd {

namespace {
// The win comes 9 s after pickupanimation starts and the zone goes 1 s later, 10 s in all.
constexpr double kUnloadSeconds = 9.0;
constexpr double kColliderDelay = 1.0;
}  // namespace

void trashthrow::describe(ClassBuilder<trashthrow>& c) {
  c.field("level1p1", &trashthrow::level1p1);
  c.field("level2p2", &trashthrow::level2p2);
  c.field("level3p3", &trashthrow::level3p3);
  c.field("level4p4", &trashthrow::level4p4);
  c.field("level5p5", &trashthrow::level5p5);
  c.field("level6p3", &trashthrow::level6p3);
  c.field("level7p3", &trashthrow::level7p3);
  c.field("level8p3", &trashthrow::level8p3);
  c.field("animationcamera", &trashthrow::animationcamera);
  c.field("maincamera", &trashthrow::maincamera);
  c.field("animationObj", &trashthrow::animationObj);
  c.field("truck", &trashthrow::truck);
  c.field("collidercube", &trashthrow::collidercube);
  c.field("lastpoint", &trashthrow::lastpoint);
  c.field("levelcomplete", &trashthrow::levelcomplete);
  c.field("missioncontrolls", &trashthrow::missioncontrolls);
  c.field("missionComplete", &trashthrow::missionComplete);
  c.field("fillimg", &trashthrow::fillimg);
  c.field("steeringwheel", &trashthrow::steeringwheel);
  c.field("check", &trashthrow::check);
  c.field("materials", &trashthrow::materials);
  c.field("truckBody", &trashthrow::truckBody);
  c.field("pickupbtn", &trashthrow::pickupbtn);
  c.op("pickupanimation", &trashthrow::pickupanimation);
  c.op("maincamerainvoke", &trashthrow::maincamerainvoke);
  c.op("collider", &trashthrow::collider);
}
BD_REGISTER(trashthrow)

void trashthrow::enableUnloading(bool on) {
  if (Animator* unloading = object().get<Animator>()) unloading->setEnabled(on);
}

void trashthrow::awake() { pickupgarbage::clearOnShutdown(engine()); }

// An enabled Animator plays by itself, so it is held off until pickupanimation enables it.
void trashthrow::start() { enableUnloading(false); }

void trashthrow::update() { takePickupRequest(*this, collidercube); }

void trashthrow::onTriggerEnter(Object& other) {
  if (other.compareTag("levelend")) setActive(missioncontrolls, false);
  // The first collider to enter offers the button, whatever its tag; check then stays set, so
  // later entries do not offer it again.
  if (!check) setActive(pickupbtn, true);
  check = true;
}

void trashthrow::pickupanimation() {
  setWheelSteering(steeringwheel.get(), false);
  setActive(fillimg, false);
  setActive(maincamera, false);
  setActive(truck, true);
  setActive(animationcamera, true);
  enableUnloading(true);
  setActive(missioncontrolls, false);
  log().write("animation start");
  invoke(&trashthrow::maincamerainvoke, kUnloadSeconds);
}

void trashthrow::maincamerainvoke() {
  setActive(animationcamera, false);
  setActive(maincamera, true);
  setActive(missioncontrolls, false);
  // Without a missionComplete reference no win is reported, but the zone is still switched off
  // afterwards.
  if (missioncomplete* outcome = missionComplete.get()) outcome->wingame();
  invoke(&trashthrow::collider, kColliderDelay);
}

void trashthrow::collider() {
  // Last in the chain, because lastpoint is the zone this component sits on and update stops with
  // it.
  setActive(collidercube, false);
  setActive(lastpoint, false);
}

}  // namespace bd
