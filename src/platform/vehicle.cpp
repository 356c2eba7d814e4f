/*
 * Lets the truck's settings and the camera manager's views be reached by name, and steps the
 * current view through the list, counting each switch.
 */
#include "platform/vehicle.h"

namespace bd {

void VehicleController::describe(ClassBuilder<VehicleController>& c) {
  c.field("wheelSteering", &VehicleController::wheelSteering);
  c.field("tiltSteering", &VehicleController::tiltSteering);
  c.field("controlsLocked", &VehicleController::controlsLocked);
}
BD_REGISTER(VehicleController)

void CameraManager::describe(ClassBuilder<CameraManager>& c) {
  c.field("views", &CameraManager::views);
  c.field("currentView", &CameraManager::currentView);
  c.field("switches", &CameraManager::switches);
  c.op("nextView", &CameraManager::nextView);
}
BD_REGISTER(CameraManager)

void CameraManager::nextView() {
  if (views.empty()) return;
  // Wraps to the first view: with three, index 2 goes to 3 % 3 = 0. The empty check above keeps
  // the divisor from being zero.
  currentView = (currentView + 1) % static_cast<int>(views.size());
  ++switches;
  applyView();
}

void CameraManager::applyView() {
  // The window build's camera rig reads currentView; headless there is nothing to move.
}

}  // namespace bd
