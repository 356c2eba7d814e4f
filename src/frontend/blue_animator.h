#pragma once
// Parks the blue showroom truck: its animation stops as soon as it starts.
#include "platform/component.h"

namespace bd {

class blueanimator : public Component {
  BD_COMPONENT(blueanimator)
 public:
  static void describe(ClassBuilder<blueanimator>& c);
  ObjRef Bluetruck;
  void start() override;
};

}  // namespace bd
