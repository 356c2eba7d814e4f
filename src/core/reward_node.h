#pragma once
// Receives the host SDK's answers. The host addresses its messages by method
// name to the object that carries this component ("NativeBridge" in the
// advisory scene); the engine delivers them on the main thread between frames.
#include <string>

#include "platform/component.h"

namespace bd {

class RewardNode : public Component {
  BD_COMPONENT(RewardNode)
 public:
  static void describe(ClassBuilder<RewardNode>& c);
  void start() override;
  void update() override;

  // A rewarded video has been watched: runs the last openVideo's callback.
  void RewardSuccess();
  // A purchase went through: runs the last pay's callback.
  void buySuccess();
  // The host re-delivers a purchase; the screens that grant it read the key.
  void budan(std::string sNum);
};

}  // namespace bd
