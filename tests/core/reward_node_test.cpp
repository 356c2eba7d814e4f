// The receiver of the host's messages: re-delivered purchases, surviving
// scene loads, and the developer reset on the Delete key.
#include "core/reward_node.h"

#include <gtest/gtest.h>

#include "core/bridge_world.h"
#include "core/constant.h"
#include "platform/input.h"

namespace bd {
namespace {

using test::BridgeWorld;

// The key is "budan" with the message's argument joined straight on, spaces and all, so "coin pack
// 2" is kept under "budancoin pack 2". The coins set beforehand serve two checks: their amount
// must stay 100, and a total of two keys leaves room for just one new key.
TEST(RewardNodeBudan, SetsOnlyTheKeyOfTheProductItNames) {
  struct Case {
    const char* product;
    const char* key;
  };
  for (Case c : {Case{"0", "budan0"}, Case{"5", "budan5"}, Case{"coin pack 2", "budancoin pack 2"}}) {
    SCOPED_TRACE(c.product);
    BridgeWorld w;
    w.prefs().setInt("coin", 100);
    w.engine().sendMessage("NativeBridge", "budan", c.product);
    w.frames(1);
    EXPECT_EQ(w.prefs().getInt(c.key), 1);
    EXPECT_TRUE(w.logged(std::string("budan") + c.product));
    EXPECT_EQ(w.prefs().size(), 2u) << "nothing but its key";
    EXPECT_EQ(w.prefs().getInt("coin"), 100) << "the screens grant it, not the receiver";
  }
}

TEST(RewardNodeLifetime, TheBridgeObjectOutlivesSceneLoads) {
  BridgeWorld w;
  // Scenery is the control: it has to be gone after the load, or finding NativeBridge still there
  // would prove nothing.
  w.load(R"({"objects":[{"name":"Scenery"}]})");
  w.engine().scenes().add({"Mainmenu", "scenes/Mainmenu.json"});
  w.frames(1);
  w.engine().scenes().load("Mainmenu");
  w.frames(1);
  ASSERT_EQ(w.engine().scenes().activeName(), "Mainmenu");
  EXPECT_EQ(w.engine().find("Scenery"), nullptr);
  EXPECT_NE(w.engine().find("NativeBridge"), nullptr);
  ASSERT_TRUE(Constant::instance);

  int videos = 0;
  // A counter takes the place of whatever the event called, so one message has to arrive as
  // exactly one count.
  Constant::instance->rewardEvent.replace([&] { ++videos; });
  w.engine().sendMessage("NativeBridge", "RewardSuccess");
  w.frames(1);
  EXPECT_EQ(videos, 1) << "messages still reach it after the load";
}

// In the player's game all three keys must remain, and the exact count also shows that neither the
// start nor the key press wrote a key of its own.
TEST(RewardNodeDeveloperReset, DeleteWipesEveryKeyOnlyInDeveloperMode) {
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "developer mode" : "player's game");
    BridgeWorld w;
    w.engine().setDevMode(dev);
    w.prefs().setInt("coin", 2600);
    w.prefs().setInt("level4 unlock", 1);
    w.prefs().setString("lang", "en");
    w.frames(1);
    w.engine().input().pressKey(Key::Delete);
    w.frames(1);
    w.engine().input().releaseKey(Key::Delete);
    if (dev) {
      EXPECT_EQ(w.prefs().size(), 0u);
      EXPECT_FALSE(w.prefs().hasKey("coin"));
    } else {
      EXPECT_EQ(w.prefs().size(), 3u);
      EXPECT_EQ(w.prefs().getInt("coin"), 2600);
    }
  }
}

}  // namespace
}  // namespace bd
