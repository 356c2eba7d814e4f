#pragma once
// The camera button of the driving overlay: cycles the truck's camera views,
// behind a rewarded video whenever one can be shown.
#include <functional>

#include "platform/component.h"

namespace bd {

class KartMobileButtons : public Component {
  BD_COMPONENT(KartMobileButtons)
 public:
  static void describe(ClassBuilder<KartMobileButtons>& c);

  void ChangeCamera();

  // The video's success callback, made on the first press and reused for
  // every later one. It holds the engine, not a button, so it stays valid
  // when the scene that made it is gone.
  static std::function<void()> changeCameraCall;

 private:
  static void nextCameraView(class Engine& engine);
};

}  // namespace bd
