#pragma once
// How the truck steers once control comes back to the player, as chosen on the
// panel at the start of the level: the on-screen wheel after `accelero`
// ("steeringoff" 1), the arrow buttons after `steering` ("steeringoff" 0).
#include "platform/prefs.h"
#include "platform/vehicle.h"
#include "core/keys.h"

namespace bd {

inline bool wheelSteeringChosen(const PrefStore& prefs) { return prefs.getInt(keys::kSteeringOff) != 0; }

// Gives the wheel back as the player chose it; returns the setting applied.
inline bool restoreWheelSteering(VehicleController* truck, const PrefStore& prefs) {
  bool wheel = wheelSteeringChosen(prefs);
  if (truck) truck->wheelSteering = wheel;
  return wheel;
}

inline void setWheelSteering(VehicleController* truck, bool on) {
  if (truck) truck->wheelSteering = on;
}

}  // namespace bd
