// The host lines of scripts: which bridge value and which answer of the
// simulated phone each one sets.
#include "app/game_config.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace bd {
namespace {

// Tests the host settings and the choice of a channel from a locale, with no game started.
// applyHostSetting takes a setting name and its text, and an empty return means it was accepted;
// one GameConfig is carried through the calls of a test, so later settings build on earlier ones.
// channelForLocale is tested on plain text, and localeFromEnvironment on real environment
// variables, which belong to the whole process and so are saved and restored by a fixture.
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
  // Seven settings were accepted but only five leave a bridge value; video and platform act on
  // other parts of the config.
  EXPECT_EQ(c.bridgeOverrides.size(), 5u);
  EXPECT_EQ(c.sim.channel, "oppo");
  EXPECT_FALSE(c.sim.reward);
  EXPECT_TRUE(c.sim.order);
  EXPECT_EQ(c.sim.age, 16);
  EXPECT_FALSE(c.sim.autoSuccess);

  // The same config takes both settings a second time, so a new value must replace the old one.
  ASSERT_EQ(applyHostSetting(c, "video", "auto"), "");
  ASSERT_EQ(applyHostSetting(c, "platform", "desktop"), "");
  EXPECT_TRUE(c.sim.autoSuccess);
  EXPECT_EQ(c.platform, Platform::Desktop);
}

TEST(HostSettings, BadValuesLeaveTheConfigAlone) {
  GameConfig c;
  // A bool is spelled true or false, so "1" is refused, as are a fractional or empty age; an
  // unknown name fails the same way as a bad value.
  for (auto [setting, value] : {std::pair{"test-mode", "yes"}, std::pair{"reward", "1"}, std::pair{"age", "8.5"},
                                std::pair{"age", ""}, std::pair{"video", "sometimes"}, std::pair{"platform", "ios"},
                                std::pair{"colour", "red"}}) {
    EXPECT_NE(applyHostSetting(c, setting, value), "") << setting << " " << value;
  }
  // One config went through all the refusals, so a bridge value written by any of them would still
  // be here.
  EXPECT_TRUE(c.bridgeOverrides.empty());
  EXPECT_EQ(c.platform, Platform::Desktop);
}

TEST(DesktopChannel, ChineseLocalesKeepTheChineseStoreEveryOtherIsOverseas) {
  for (auto [locale, channel] : {std::pair{"zh_CN.UTF-8", "hw"}, std::pair{"zh_TW", "hw"}, std::pair{"zh", "hw"},
                                 std::pair{"zh_HK.Big5", "hw"}, std::pair{"en_US.UTF-8", "overseas"},
                                 std::pair{"de_DE@euro", "overseas"}, std::pair{"C", "overseas"},
                                 std::pair{"POSIX", "overseas"}, std::pair{"", "overseas"}}) {
    EXPECT_EQ(channelForLocale(locale), channel) << locale;
  }
}

// Sets or unsets the three variables for one case and puts them back after.
class LocaleEnvironment : public ::testing::Test {
 protected:
  // The order is the precedence under test, and the index i used in set and saved_ points into
  // this array.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kNames[i]);
      // nullopt keeps an unset variable apart from an empty one, and the copy is needed because
      // setenv may invalidate the pointer from getenv.
      saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) set(i, saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  static void set(int i, const char* value) {
    if (value) setenv(kNames[i], value, 1);
    else unsetenv(kNames[i]);
  }
  std::optional<std::string> saved_[3];
};

TEST_F(LocaleEnvironment, TheFirstSetAndNonEmptyOfLcAllLcMessagesLangWins) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* want;
  };
  // Null unsets a variable while "" sets it to nothing; both are passed over, and with none left
  // the result is empty.
  for (const Case& c : {Case{"zh_CN.UTF-8", "en_GB.UTF-8", "fr_FR", "zh_CN.UTF-8"},
                        Case{nullptr, "en_GB.UTF-8", "zh_CN", "en_GB.UTF-8"},
                        Case{"", "", "zh_TW.UTF-8", "zh_TW.UTF-8"},
                        Case{nullptr, nullptr, "de_DE", "de_DE"},
                        Case{nullptr, nullptr, nullptr, ""}}) {
    set(0, c.all);
    set(1, c.messages);
    set(2, c.lang);
    // The dash replaces null, which must not be streamed as a C string.
    EXPECT_EQ(localeFromEnvironment(), c.want) << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-");
  }
}

}  // namespace
}  // namespace bd
