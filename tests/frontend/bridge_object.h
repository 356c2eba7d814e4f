#pragma once
// The native bridge as the front-end tests place it in their scenes: an
// object named "Bridge" with the bridge and its message receiver, answering
// from its scene values (off the device) or asking the simulated phone.
#include <string>

namespace bd::test {

struct BridgeAnswers {
  bool isTest = false;
  bool reward = true;
  bool order = false;
  std::string channel = "xiaomi";
  int age = 8;
};

inline std::string bridgeObject(const BridgeAnswers& a = {}) {
  auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
  return R"({"name":"Bridge","components":{"Constant":{"isTest":)" + flag(a.isTest) + R"(,"bReward":)" +
         flag(a.reward) + R"(,"bOrder":)" + flag(a.order) + R"(,"sChannel":")" + a.channel + R"(","nAge":)" +
         std::to_string(a.age) + R"(},"RewardNode":{}}})";
}

}  // namespace bd::test
