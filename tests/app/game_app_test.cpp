// The app around the engine: the bridge's values from host lines, quitting,
// and the data directory.
#include "app/game_app.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/host.h"
#include "engine/prefs/prefs_file.h"
#include "script_world.h"
#include "test_components.h"

namespace bd::test {
namespace {

namespace fs = std::filesystem;

// The bridge starts with isTest true and channel "none", so the values expected below can only
// come from the host lines.
const char* kBridgeScene = R"({"objects": [
  {"name": "NativeBridge", "components": {"Constant": {"isTest": true, "sChannel": "none"}, "TestPanel": {}}}
]})";

// The lines before launch have to wait for the bridge to be loaded; the two after it must change
// the bridge that is already running.
TEST(GameAppHostLines, SetTheBridgeValuesAtLoadAndOnTheRunningBridge) {
  ScriptWorld w(kBridgeScene);
  auto r = w.run(R"(host test-mode false
host channel vivo
host reward false
host order true
host age 12
launch
expect value Constant.isTest false
expect value Constant.sChannel vivo
expect value Constant.bReward false
expect value Constant.bOrder true
expect value Constant.nAge 12
host channel hw
host age 16
expect value Constant.sChannel hw
expect value Constant.nAge 16
)");
  // Five checks after the launch and two after the later changes. The exact count also catches a
  // script that ends early.
  EXPECT_EQ(r.out, "7 passed, 0 failed\n");
}

TEST(GameAppHostLines, ChooseTheSimulatedPhoneAndItsAnswers) {
  ScriptWorld w;
  auto r = w.run("host platform android\nhost video manual\nhost reward false\nlaunch\n");
  ASSERT_EQ(r.exit, 0) << r.out;
  ASSERT_TRUE(w.app().host().isAndroid());
  // Asked for only after the Android check, and asserted non-null because the next lines read
  // through it.
  SimulatedHostSettings* sim = simulatedSettings(w.app().host());
  ASSERT_NE(sim, nullptr);
  EXPECT_FALSE(sim->autoSuccess);
  EXPECT_FALSE(sim->reward);
  // A launch with no platform line is not Android again: the choice does not carry over to the
  // next run.
  w.run("launch\n");
  EXPECT_FALSE(w.app().host().isAndroid());
}

TEST(GameAppHostLines, TheSimulatedPhonesAnswersReachTheBridgeObject) {
  ScriptWorld w;
  w.run("host platform android\nlaunch\n");
  w.app().host().currentActivity()->call("openVideo");
  w.app().frame(1.0 / 60);  // the answer goes out a frame after the request
  w.app().frame(1.0 / 60);
  EXPECT_TRUE(w.app().log().contains("receiver RewardSuccess"));
}

TEST(GameAppQuit, PutsThePreferencesOnTheDiskAndStopsTheFrames) {
  TempDir data;
  AppSetup setup;
  // Only lends its assets folder; the app under test is the separate GameApp below.
  ScriptWorld assets;
  setup.assetRoot = assets.assets();
  setup.dataDir = data.path();
  setup.quiet = true;
  GameApp app(setup);
  ASSERT_TRUE(app.launch());
  app.prefs().setInt("coin", 300);
  // True before quit, so the false that follows is due to quitting.
  EXPECT_TRUE(app.frame(1.0 / 60));
  app.engine().quit();
  EXPECT_FALSE(app.frame(1.0 / 60));
  EXPECT_TRUE(app.quitted());
  EXPECT_FALSE(app.prefs().dirty());
  DevLog quiet;
  quiet.setQuiet(true);
  auto stored = loadPrefsFile((fs::path(data.path()) / "prefs.txt").string(), quiet);
  // Guards the indexing below, and shows that coin is the only preference stored.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].first, "coin");
  EXPECT_EQ(stored[0].second.i, 300);
}

TEST(GameAppLaunch, AMissingBuildListIsAFailureNamingIt) {
  ScriptWorld w;
  fs::remove(fs::path(w.assets()) / "scenes/build.json");
  AppSetup setup;
  setup.assetRoot = w.assets();
  setup.quiet = true;
  GameApp app(setup);
  EXPECT_FALSE(app.launch());
  // A match at position 0 means the message opens with the file's name.
  EXPECT_EQ(app.failure().rfind("scenes/build.json: cannot read it", 0), 0u) << app.failure();
  // After a failed launch, frame refuses to run instead of needing a loaded scene.
  EXPECT_FALSE(app.frame(1.0 / 60));
}

}  // namespace
}  // namespace bd::test
