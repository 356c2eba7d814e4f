#pragma once
// A test world holding the bridge object the way the advisory scene does:
// "NativeBridge" with Constant and RewardNode, host messages routed to it.
#include <string>

#include "support/test_world.h"

namespace bd::test {

inline std::string bridgeScene(const std::string& constantFields = "{}") {
  return R"({"objects":[{"name":"NativeBridge","components":{"Constant":)" + constantFields +
         R"(,"RewardNode":{}}}]})";
}

class BridgeWorld : public TestWorld {
 public:
  explicit BridgeWorld(std::unique_ptr<Host> host = makeDesktopHost(), const std::string& constantFields = "{}")
      : TestWorld(std::move(host)) {
    Engine* e = &engine();
    this->host().setMessageSink(
        [e](const std::string& method, const std::string& arg) { e->sendMessage("NativeBridge", method, arg); });
    load(bridgeScene(constantFields));
  }
  // A phone whose videos and purchases succeed only when the test says so.
  static std::unique_ptr<Host> manualPhone(SimulatedHostSettings s = {}) {
    s.autoSuccess = false;
    return makeSimulatedAndroidHost(s);
  }
};

}  // namespace bd::test
