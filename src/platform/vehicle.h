#pragma once
// The player's truck as the game switches it: the two steering settings and
// the camera manager that cycles the driving views. The truck reads its own
// controls; the game never feeds it input values.
#include <string>
#include <vector>

#include "platform/component.h"

namespace bd {

class VehicleController : public Component {
  BD_COMPONENT(VehicleController)
 public:
  static void describe(ClassBuilder<VehicleController>& c);
  // Steer with the on-screen wheel (arrows hidden) / by tilting the device.
  // A change takes effect from the next frame.
  bool wheelSteering = false;
  bool tiltSteering = false;
  // Set while the game has taken control away (pick-up, panels): the truck holds still.
  bool controlsLocked = false;
};

// Cycles the driving camera through its views.
class CameraManager : public Component {
  BD_COMPONENT(CameraManager)
 public:
  static void describe(ClassBuilder<CameraManager>& c);
  void start() override { applyView(); }
  // Switches to the next view, wrapping after the last.
  void nextView();
  std::vector<std::string> views{"chase", "high chase", "cab"};
  int currentView = 0;
  int switches = 0;

 private:
  void applyView();
};

}  // namespace bd
