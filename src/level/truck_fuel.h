#pragma once
// A fuel gauge that empties with play time and, once nearly empty, freezes the
// game on a low-fuel alert until the player closes it. The gauge is the first
// image on the component's object or below it; its fill is the fuel level.
#include "platform/component.h"

namespace bd {

class truckFuell : public Component {
  BD_COMPONENT(truckFuell)
 public:
  static void describe(ClassBuilder<truckFuell>& c);

  void start() override;
  void update() override;
  void closeAlert();

  // Gauges drain while this is set; the first gauge to start sets it.
  static bool isdead;

  ObjRef alertFuel;
  bool isFuel = true;  // the alert is still to come for this gauge

  // Fill lost per second of play.
  static constexpr float kDrainPerSecond = 0.09f;
  static constexpr float kLowFuel = 0.1f;
};

}  // namespace bd
