/*
 * Checks that pressing the camera button changes the view by way of the bridge's reward. A world
 * loads the bridge, the camera manager and the button, runs one frame, then presses and reads the
 * manager's switch count. The bridge's fields and the host pick the route: no video, a video that
 * pays at once, or one that waits for the reward event. Tests reach the bridge through its static
 * instance, so worlds follow one another instead of overlapping.
 */
#include "controls/kart_mobile_buttons.h"

#include <gtest/gtest.h>

#include "core/constant.h"
#include "platform/vehicle.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The bridge, the truck's camera manager (unless left out) and the button.
class CameraButtonWorld : public test::TestWorld {
 public:
  CameraButtonWorld(const std::string& constantFields, bool cameras = true,
                    std::unique_ptr<Host> host = makeDesktopHost())
      : TestWorld(std::move(host)) {
    // The optional object carries its own trailing comma, so the list stays valid JSON when it is
    // left out.
    load(R"({"objects":[{"name":"NativeBridge","components":{"Constant":)" + constantFields + "}}," +
         (cameras ? R"({"name":"Cameras","components":{"CameraManager":{}}},)" : "") +
         R"({"name":"CameraButton","components":{"KartMobileButtons":{}}}]})");
    frames(1);
  }
  void press() { component<KartMobileButtons>("CameraButton")->ChangeCamera(); }
  // Needs a world built with cameras, since the manager is dereferenced.
  int switches() { return component<CameraManager>("Cameras")->switches; }

  static std::unique_ptr<Host> manualPhone() {
    SimulatedHostSettings phone;
    phone.autoSuccess = false;
    return makeSimulatedAndroidHost(phone);
  }
};

TEST(CameraButton, WithoutAVideoEveryPressChangesTheView) {
  CameraButtonWorld w(R"({"isTest":false,"bReward":false})");
  w.press();
  w.press();
  EXPECT_EQ(w.switches(), 2);
  EXPECT_FALSE(w.logged("openVideo"));
}

TEST(CameraButton, WithAVideoEveryPressCostsOne) {
  CameraButtonWorld w(R"({"isTest":false,"bReward":true})");
  w.press();
  w.press();
  // Off the device each video pays out at once.
  EXPECT_EQ(w.switches(), 2);
  auto lines = w.log().lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "openVideo"), 2);
}

TEST(CameraButton, OnThePhoneTheViewWaitsForTheReward) {
  // bReward is left out because on the phone the host gives that answer.
  CameraButtonWorld w(R"({"isTest":false})", true, CameraButtonWorld::manualPhone());
  w.press();
  w.frames(2);
  EXPECT_EQ(w.switches(), 0);  // closed before its reward: unchanged
  // Invoking the event directly runs the listener before the next line, so no frame is needed.
  Constant::instance->rewardEvent.invoke();
  EXPECT_EQ(w.switches(), 1);
}

TEST(CameraButton, WithoutACameraManagerNothingHappens) {
  for (const char* bridge : {R"({"isTest":false,"bReward":false})", R"({"isTest":false,"bReward":true})"}) {
    CameraButtonWorld w(bridge, false);
    w.press();
    EXPECT_EQ(w.engine().findFirst<CameraManager>(), nullptr);
  }
}

TEST(CameraButton, TheKeptCallbackServesTheNextRunToo) {
  { CameraButtonWorld first(R"({"isTest":false,"bReward":true})"); first.press(); }
  // The first world is gone by now. A count of 1 on this world's own manager shows that the
  // callback finds the current one.
  CameraButtonWorld second(R"({"isTest":false})", true, CameraButtonWorld::manualPhone());
  second.press();
  Constant::instance->rewardEvent.invoke();
  EXPECT_EQ(second.switches(), 1);
}

}  // namespace
}  // namespace bd
