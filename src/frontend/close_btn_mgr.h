#pragma once
// A button that appears only a while after its panel opens: it hides itself
// when it starts and shows again 3 seconds (scaled time) later.
#include "platform/component.h"

namespace bd {

class CloseBtnMgr : public Component {
  BD_COMPONENT(CloseBtnMgr)
 public:
  static constexpr double kDelaySeconds = 3.0;
  static void describe(ClassBuilder<CloseBtnMgr>& c);
  void start() override;

  // Called by name; runs although the object is inactive.
  void show();
};

}  // namespace bd
