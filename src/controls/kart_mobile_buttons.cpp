/*
 * Steps the camera view on a button press, either at once or as the success callback of a video
 * requested through the bridge.
 */
#include "controls/kart_mobile_buttons.h"

#include "core/constant.h"
#include "platform/engine.h"
#include "platform/vehicle.h"

namespace bd {

std::function<void()> KartMobileButtons::changeCameraCall;

void KartMobileButtons::describe(ClassBuilder<KartMobileButtons>& c) {
  c.op("ChangeCamera", &KartMobileButtons::ChangeCamera);
}
BD_REGISTER(KartMobileButtons)

void KartMobileButtons::nextCameraView(Engine& engine) {
  if (auto* cameras = engine.findFirst<CameraManager>()) cameras->nextView();
}

void KartMobileButtons::ChangeCamera() {
  if (!changeCameraCall) {
    Engine* owner = &engine();
    changeCameraCall = [owner] { nextCameraView(*owner); };
    // The callback keeps a raw engine pointer, so it is dropped at shutdown; the next press then
    // builds one for the engine of that time.
    owner->addShutdownHook([] { changeCameraCall = nullptr; });
  }
  Constant& bridge = Constant::bridge();
  if (bridge.getReward()) {
    // The view changes only once the video has paid out.
    bridge.openVideo(changeCameraCall);
    return;
  }
  nextCameraView(engine());
}

}  // namespace bd
