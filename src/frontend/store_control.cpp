/*
 * Runs a colour showroom on timers. start and Next each schedule Turnoff, which stops the second
 * truck's animator and shows the buttons. Next also moves the paint index on and repaints the
 * display truck, while select stores the index, starts the animator again and schedules the
 * loading scene. arraypos links them, as the paint on show and the value that select saves.
 */
#include "frontend/store_control.h"

#include <string_view>

#include "core/constant.h"
#include "core/keys.h"
#include "frontend/paint.h"
#include "frontend/screen_switch.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"

namespace bd {

namespace {

// The intro (and the wait after each Next) before the buttons come up.
constexpr double kIntroSeconds = 4.5;
constexpr double kDepartureSeconds = 1.5;

}  // namespace

void StoreControl::describe(ClassBuilder<StoreControl>& c) {
  c.field("Truck", &StoreControl::Truck);
  c.field("Truck2", &StoreControl::Truck2);
  c.field("Nextbtn", &StoreControl::Nextbtn);
  c.field("Selectbtn", &StoreControl::Selectbtn);
  c.field("Mymaterials", &StoreControl::Mymaterials);
  c.op("Backbtn", &StoreControl::Backbtn);
  c.op("Turnoff", &StoreControl::Turnoff);
  c.op("Nextbuttonpressed", &StoreControl::Nextbuttonpressed);
  c.op("Next", &StoreControl::Next);
  c.op("select", &StoreControl::select);
  c.op("animationactive", &StoreControl::animationactive);
}

void StoreControl::start() {
  invoke(&StoreControl::Turnoff, kIntroSeconds);
  // Each visit begins with the four truck flags cleared, so a colour chosen earlier does not stay
  // marked beside the new one.
  prefs().setInt(keys::kRedTruck, 0);
  prefs().setInt(keys::kYellowTruck, 0);
  prefs().setInt(keys::kGreenTruck, 0);
  prefs().setInt(keys::kBlueTruck, 0);
  log().write("选车");
  Constant::bridge().changeState(5);
}

void StoreControl::update() {
  if (scenes().activeName() == "store" && input().keyDown(Key::Escape)) Backbtn();
}

void StoreControl::Backbtn() { scenes().load("levelselection"); }

void StoreControl::setTruck2Animating(bool on) {
  if (!Truck2) return;
  if (auto* animator = Truck2->get<Animator>()) animator->setEnabled(on);
}

void StoreControl::Turnoff() {
  setTruck2Animating(false);
  setShown(Nextbtn, true);
  setShown(Selectbtn, true);
}

void StoreControl::Nextbuttonpressed() { invoke(&StoreControl::Next, 0.01); }

void StoreControl::Next() {
  invoke(&StoreControl::Turnoff, kIntroSeconds);
  setShown(Selectbtn, true);
  setShown(Nextbtn, true);
  // Keeps the index within 0 to 3: after paint 3, (3 + 1) % 4 gives 0. select relies on this range
  // when it indexes kPaintFlags.
  arraypos = wrapPaint(arraypos, 1);
  // With fewer paints than four the index still moves on, but the truck keeps its former paint.
  if (static_cast<size_t>(arraypos) < Mymaterials.size()) paintTruck(Truck, Mymaterials[arraypos]);
}

void StoreControl::select() {
  prefs().setInt(keys::kLoad, 1);
  prefs().setInt(keys::kTruckColor, arraypos);
  prefs().setInt(keys::kPaintFlags[arraypos], 1);
  // The delay leaves time for the departure animation, started on the next line, before the scene
  // changes.
  invoke(&StoreControl::animationactive, kDepartureSeconds);
  setTruck2Animating(true);
}

void StoreControl::animationactive() { scenes().load("Loading"); }

BD_REGISTER(StoreControl)

}  // namespace bd
