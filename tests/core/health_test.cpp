// The advisory screen by store channel, the language it sets, and the
// launch step that always starts at the advisory scene.
#include "core/health.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/scene_flow_world.h"
#include "platform/prefs.h"

namespace bd {
namespace {

using test::SceneFlowWorld;

// The advisory panel starts in the state opposite to the expected one, so
// the screen is seen setting it.
std::string advisoryScene(bool panelActive) {
  return std::string(R"({"objects":[{"name":"Advisory","active":)") + (panelActive ? "true" : "false") +
         R"(},{"name":"Screen","components":{"Health":{"health":"Advisory"}}}]})";
}

struct ChannelCase {
  const char* channel;
  bool shown;
  const char* lang;
  long asks;  // the bridge is asked anew for every comparison
};

const ChannelCase kChannels[] = {
    {"none", false, "zh", 2},   {"overseas", false, "en", 3}, {"hwedu", false, "zh", 4},
    {"xiaomi", true, "zh", 4},  {"hw", true, "zh", 4},        {"oppo", true, "zh", 4},
    {"vivo", true, "zh", 4},    {"anything", true, "zh", 4},
};

TEST(HealthAdvisory, ShownForThreeSecondsOrSkippedByChannel) {
  for (const ChannelCase& k : kChannels) {
    SCOPED_TRACE(k.channel);
    SceneFlowWorld w(makeDesktopHost(), std::string(R"({"isTest":false,"sChannel":")") + k.channel + "\"}");
    w.prefs().setString("lang", k.lang == std::string("zh") ? "en" : "zh");  // last run's choice
    w.load(advisoryScene(!k.shown));
    Object* panel = w.object("Advisory");
    w.engine().keepAcrossLoads(panel);  // still there to look at once the next scene is in
    w.log().clear();
    w.frames(1);
    EXPECT_EQ(panel->activeSelf(), k.shown);
    EXPECT_EQ(w.prefs().getString("lang"), k.lang);
    auto lines = w.log().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("getChannel：") + k.channel), k.asks);
    if (!k.shown) {
      EXPECT_EQ(w.scene(), "Loading") << "the loading screen follows in the next frame";
      continue;
    }
    w.frames(179);
    EXPECT_EQ(w.scene(), "");
    EXPECT_TRUE(panel->activeSelf());
    w.frames(1);
    EXPECT_EQ(w.scene(), "Loading") << "3 seconds after the screen started";
  }
}

TEST(HealthAdvisory, TestModeSkipsTheAdvisoryInChinese) {
  SceneFlowWorld w(makeDesktopHost(), R"({"isTest":true,"sChannel":"overseas"})");
  w.load(advisoryScene(true));
  w.engine().keepAcrossLoads(w.object("Advisory"));
  w.frames(1);
  EXPECT_FALSE(w.object("Advisory")->activeSelf());
  EXPECT_EQ(w.prefs().getString("lang"), "zh");
  EXPECT_EQ(w.scene(), "Loading");
}

TEST(HealthAdvisory, OnThePhoneEveryComparisonAsksTheHost) {
  SimulatedHostSettings s;
  s.channel = "hwedu";
  SceneFlowWorld w(makeSimulatedAndroidHost(s), R"({"isTest":false})");
  w.load(advisoryScene(true));
  w.engine().keepAcrossLoads(w.object("Advisory"));
  w.frames(1);
  auto calls = w.host().calls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const HostCall& c) { return c.method == "getChannel"; }), 4);
  EXPECT_FALSE(w.object("Advisory")->activeSelf());
  EXPECT_EQ(w.scene(), "Loading");
}

TEST(HealthLaunch, EveryLaunchStartsAtTheAdvisoryScene) {
  for (const char* first : {"Loading", "Mainmenu"}) {
    SCOPED_TRACE(first);
    SceneFlowWorld w;
    // The screens of any first scene ask the bridge, which must be there already.
    w.engine().keepAcrossLoads(w.object("NativeBridge"));
    w.engine().launch(w.engine().scenes().indexOf(first));
    EXPECT_EQ(w.scene(), first);
    w.frames(1);
    EXPECT_EQ(w.scene(), "health");
  }
}

TEST(HealthLaunch, ABuildThatStartsAtTheAdvisoryStaysThere) {
  SceneFlowWorld w;
  w.engine().launch(w.engine().scenes().indexOf("health"));
  EXPECT_EQ(w.scene(), "health");
  EXPECT_FALSE(w.engine().scenes().pending().has_value());
}

}  // namespace
}  // namespace bd
