// The host lines of scripts: which bridge value and which answer of the
// simulated phone each one sets.
#include "app/game_config.h"

#include <gtest/gtest.h>

namespace bd {
namespace {

TEST(HostSettings, EachSetsTheBridgeFieldAndTheSimulatedAnswer) {
  GameConfig c;
  ASSERT_EQ(applyHostSetting(c, "test-mode", "false"), "");
  ASSERT_EQ(applyHostSetting(c, "channel", "oppo"), "");
  ASSERT_EQ(applyHostSetting(c, "reward", "false"), "");
  ASSERT_EQ(applyHostSetting(c, "order", "true"), "");
  ASSERT_EQ(applyHostSetting(c, "age", "16"), "");
  ASSERT_EQ(applyHostSetting(c, "video", "manual"), "");
  ASSERT_EQ(applyHostSetting(c, "platform", "android"), "");

  EXPECT_EQ(c.platform, Platform::Android);
  EXPECT_FALSE(c.bridgeOverrides.at("isTest").toBool());
  EXPECT_EQ(c.bridgeOverrides.at("sChannel").toString(), "oppo");
  EXPECT_FALSE(c.bridgeOverrides.at("bReward").toBool());
  EXPECT_TRUE(c.bridgeOverrides.at("bOrder").toBool());
  EXPECT_EQ(c.bridgeOverrides.at("nAge").toInt(), 16);
  EXPECT_EQ(c.bridgeOverrides.size(), 5u);
  EXPECT_EQ(c.sim.channel, "oppo");
  EXPECT_FALSE(c.sim.reward);
  EXPECT_TRUE(c.sim.order);
  EXPECT_EQ(c.sim.age, 16);
  EXPECT_FALSE(c.sim.autoSuccess);

  ASSERT_EQ(applyHostSetting(c, "video", "auto"), "");
  ASSERT_EQ(applyHostSetting(c, "platform", "desktop"), "");
  EXPECT_TRUE(c.sim.autoSuccess);
  EXPECT_EQ(c.platform, Platform::Desktop);
}

TEST(HostSettings, BadValuesLeaveTheConfigAlone) {
  GameConfig c;
  for (auto [setting, value] : {std::pair{"test-mode", "yes"}, std::pair{"reward", "1"}, std::pair{"age", "8.5"},
                                std::pair{"age", ""}, std::pair{"video", "sometimes"}, std::pair{"platform", "ios"},
                                std::pair{"colour", "red"}}) {
    EXPECT_NE(applyHostSetting(c, setting, value), "") << setting << " " << value;
  }
  EXPECT_TRUE(c.bridgeOverrides.empty());
  EXPECT_EQ(c.platform, Platform::Desktop);
}

}  // namespace
}  // namespace bd
