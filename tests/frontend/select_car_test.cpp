// The truck store: first-visit defaults, browsing, buying with coins, the
// video unlocks and the car gift, and what selecting a truck hands on.
#include "frontend/select_car.h"

#include <climits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/scene_flow_world.h"
#include "localization/localization_text.h"
#include "platform/render.h"
#include "platform/scenes.h"

namespace bd {
namespace {

using test::BridgeWorld;
using test::SceneFlowWorld;

// These are the bridge's answers as JSON. The tests use them to switch the video offers on or off,
// and kTestMode does so without naming bReward.
const char* kVideos = R"({"isTest":false,"bReward":true})";
const char* kNoVideos = R"({"isTest":false,"bReward":false})";
const char* kTestMode = R"({"isTest":true})";

// Three trucks; the display body starts unpainted.
const char* kStore = R"({"objects":[
  {"name":"Store","components":{"SelectCar":{
     "coinText":"Coins","carPriceText":"Price",
     "materials":["TruckBody0","TruckBody1","TruckBody2"],"price":[0,150,400],
     "truckBody":"Body","buyBtn":"Buy","selectBtn":"Select","rewardBtn":"Video","carGift":"Car Gift",
     "getCoinBtn":"Coin Video",
     "carNameText":"Name","carNameKeys":["truck.0","truck.1","truck.2"]}}},
  {"name":"Coins","components":{"Text":{"text":"0"}}},
  {"name":"Price","components":{"Text":{"text":"0"}}},
  {"name":"Name","components":{"Text":{},"LocalizationText":{"key":"truck.0"}}},
  {"name":"Body","components":{"MeshRenderer":{"materials":["UIDefault"]}}},
  {"name":"Buy"},{"name":"Select"},{"name":"Video"},{"name":"Coin Video","active":false},
  {"name":"Car Gift","active":false}]})";

// Selecting a truck only queues a scene, so the tests ask for the pending one. An empty name means
// that nothing is queued.
std::string pendingScene(Engine& e) {
  auto index = e.scenes().pending();
  return index ? e.scenes().at(*index)->name : "";
}

class TruckStore : public ::testing::Test {
 protected:
  // keys: what earlier visits and play left in the store, written before the screen opens.
  void open(const char* bridge, std::initializer_list<std::pair<const char*, int>> keys = {}) {
    w.reset();  // one world at a time: the bridge is a singleton
    // On the desktop host a video succeeds at once, so a payout can be checked right after the
    // call that starts it.
    w = std::make_unique<SceneFlowWorld>(makeDesktopHost(), bridge);
    // The keys go in before the load because the store reads them as it opens; written later, they
    // would look like a first visit.
    for (auto [k, v] : keys) w->prefs().setInt(k, v);
    w->load(kStore);
    // The pointer belongs to the current world. Each open() replaces both, so a test must not keep
    // an older copy.
    store = w->component<SelectCar>("Store");
  }
  bool shown(const std::string& name) { return w->object(name)->activeSelf(); }
  std::string text(const std::string& name) { return w->component<Text>(name)->text; }
  int pref(const char* key) { return w->prefs().getInt(key); }
  // The body shows truck i when it has taken that truck's colour.
  glm::vec4 bodyColour() { return w->component<MeshRenderer>("Body")->material(0)->color(); }
  // Valid for 0 to 2, the three materials listed in kStore.
  glm::vec4 truckColour(int i) { return store->materials[i]->color(); }

  std::unique_ptr<SceneFlowWorld> w;
  SelectCar* store = nullptr;
};

TEST_F(TruckStore, FreshInstallShowsOneHundredCoinsAndTheFreeTruckSelected) {
  open(kVideos);
  EXPECT_EQ(pref("coin"), 100);
  EXPECT_EQ(store->allCoinNum, 100);
  EXPECT_EQ(text("Coins"), "100");
  EXPECT_EQ(pref("car0"), 1);
  // A missing key reads as 0 as well, so the value alone would not show that the first visit
  // stored it.
  EXPECT_TRUE(w->prefs().hasKey("selectcar"));
  EXPECT_EQ(pref("selectcar"), 0);
  EXPECT_EQ(store->curSelectNum, 0);
  EXPECT_EQ(bodyColour(), truckColour(0));
  // Truck 0 is owned from the start through car0, so the offers to get it are hidden and only
  // Select remains.
  EXPECT_FALSE(shown("Price"));
  EXPECT_FALSE(shown("Buy"));
  EXPECT_FALSE(shown("Video"));
  EXPECT_TRUE(shown("Select"));
  EXPECT_TRUE(w->logged("选车"));
  EXPECT_TRUE(w->logged("changeState5"));
  EXPECT_EQ(w->engine().time().timeScale(), 1.0f);
}

TEST_F(TruckStore, TheVisitStartsAtTheSelectedTruck) {
  // The balance of 50 must stay: the 100 starting coins are for a store without a balance, not for
  // a low one.
  open(kVideos, {{"coin", 50}, {"car2", 1}, {"selectcar", 2}});
  EXPECT_EQ(store->curSelectNum, 2);
  EXPECT_EQ(bodyColour(), truckColour(2));
  EXPECT_EQ(text("Coins"), "50");
  EXPECT_TRUE(shown("Select"));
}

TEST_F(TruckStore, ASelectedTruckThatNoLongerExistsShowsTheFirst) {
  // With three trucks the valid numbers are 0 to 2. Using 42 as an index would read past the
  // materials, so the store has to check it first.
  open(kVideos, {{"selectcar", 42}});
  EXPECT_EQ(store->curSelectNum, 0);
  EXPECT_EQ(bodyColour(), truckColour(0));
}

TEST_F(TruckStore, APendingCoinPackIsGrantedOnce) {
  // 300 + 2000 = 2300, and the mark is cleared. The second load finds budan0 at 0; another grant
  // would show as 4300.
  open(kTestMode, {{"coin", 300}, {"budan0", 1}});
  EXPECT_EQ(pref("coin"), 2300);
  EXPECT_EQ(pref("budan0"), 0);
  EXPECT_EQ(text("Coins"), "2300");
  w->load(kStore);  // a second visit
  EXPECT_EQ(pref("coin"), 2300);
}

TEST_F(TruckStore, BrowsingPastEitherEndStartsAgainAtTheOther) {
  open(kVideos);
  // One step back from truck 0 lands on 2, where a plain decrement would give -1. The step forward
  // from 2 comes back to 0 in the same way.
  store->lastCar();
  EXPECT_EQ(store->curSelectNum, 2);
  EXPECT_EQ(bodyColour(), truckColour(2));
  EXPECT_EQ(text("Price"), "400");
  EXPECT_TRUE(shown("Price"));
  EXPECT_TRUE(shown("Buy"));
  EXPECT_TRUE(shown("Video"));
  EXPECT_FALSE(shown("Select"));
  store->nextCar();
  EXPECT_EQ(store->curSelectNum, 0);
  EXPECT_EQ(bodyColour(), truckColour(0));
  store->nextCar();
  EXPECT_EQ(store->curSelectNum, 1);
  EXPECT_EQ(text("Price"), "150");
  EXPECT_EQ(pref("selectcar"), 0) << "browsing selects nothing";
}

TEST_F(TruckStore, TheNameOnShowFollowsTheTruck) {
  open(kVideos);
  store->nextCar();
  EXPECT_EQ(w->component<LocalizationText>("Name")->key, "truck.1");
  // From truck 1 the two steps back go through 0 to 2, so the name is checked across the wrap as
  // well.
  store->lastCar();
  store->lastCar();
  EXPECT_EQ(w->component<LocalizationText>("Name")->key, "truck.2");
}

TEST_F(TruckStore, BuyingAtTheExactBalanceLeavesZero) {
  // The price of truck 1 is 150, so the comparison must let an equal balance through: 150 - 150 =
  // 0.
  open(kVideos, {{"coin", 150}});
  store->nextCar();
  store->buy();
  EXPECT_EQ(pref("coin"), 0);
  EXPECT_EQ(text("Coins"), "0");
  EXPECT_EQ(pref("car1"), 1);
  EXPECT_EQ(pref("selectcar"), 1);
  EXPECT_FALSE(shown("Buy"));
  EXPECT_FALSE(shown("Price"));
  EXPECT_TRUE(shown("Select"));
  EXPECT_TRUE(w->logged("showTip：恭喜解锁新车"));
  EXPECT_FALSE(w->logged("showTip：金币不足"));
}

TEST_F(TruckStore, TooFewCoinsShowTheTipAndChangeNothing) {
  struct Case {
    const char* what;
    int coins;
  };
  // One coin short; and a balance so low that taking the price off would wrap round.
  for (Case c : {Case{"one coin short", 149}, Case{"lowest balance", INT_MIN}}) {
    SCOPED_TRACE(c.what);
    open(kVideos, {{"coin", c.coins}});
    store->nextCar();
    // Browsing happens before this point, so the tips found below come from buy() alone.
    w->log().clear();
    store->buy();
    EXPECT_TRUE(w->logged("showTip：金币不足"));
    EXPECT_FALSE(w->logged("showTip：恭喜解锁新车"));
    // A refused purchase must leave coins, ownership and selection as they were; checking the tip
    // alone would miss a partial change.
    EXPECT_EQ(pref("coin"), c.coins);
    EXPECT_EQ(pref("car1"), 0);
    EXPECT_EQ(pref("selectcar"), 0);
    EXPECT_TRUE(shown("Buy"));
  }
}

TEST_F(TruckStore, InTestModeTheTipsAreSilent) {
  // 10 coins are too few for the price of 150. The purchase is still refused, and only the tip is
  // left out.
  open(kTestMode, {{"coin", 10}});
  store->nextCar();
  store->buy();
  EXPECT_FALSE(w->logged("showTip：金币不足"));
  EXPECT_EQ(pref("car1"), 0);
}

TEST_F(TruckStore, TheCarGiftOffersTheFirstMissingTruck) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, int>> keys;
    int gift;
    bool offered;
  };
  // Truck 0 is owned from the first visit, so the search can begin at 1. That leaves 0 free to
  // mean that there is no gift.
  for (const Case& c : {Case{"fresh install", {}, 1, true}, Case{"truck 1 owned", {{"car1", 1}}, 2, true},
                        Case{"every truck owned", {{"car1", 1}, {"car2", 1}}, 0, false}}) {
    SCOPED_TRACE(c.what);
    open(kVideos, c.keys);
    EXPECT_EQ(store->carGiftNum, c.gift);
    EXPECT_EQ(shown("Car Gift"), c.offered);
  }
}

TEST_F(TruckStore, TakingTheCarGiftOwnsAndSelectsIt) {
  // With 0 and 1 owned the gift is truck 2. Once it is taken nothing is missing, which is why the
  // offer disappears below.
  open(kVideos, {{"car1", 1}});
  store->clickCarGift();  // off the device the video succeeds at once
  EXPECT_EQ(pref("car2"), 1);
  EXPECT_EQ(pref("selectcar"), 2);
  EXPECT_EQ(store->curSelectNum, 2);
  EXPECT_EQ(bodyColour(), truckColour(2));
  EXPECT_TRUE(shown("Select"));
  EXPECT_FALSE(shown("Car Gift"));
  EXPECT_TRUE(w->logged("showTip：恭喜解锁新车"));
}

TEST_F(TruckStore, WithoutVideosNoVideoButtonAndNoCarGift) {
  open(kVideos);
  // kStore has this button inactive, so seeing it here proves that the store turns it on when
  // there are videos.
  EXPECT_TRUE(shown("Coin Video"));
  for (const char* bridge : {kNoVideos, kTestMode}) {
    SCOPED_TRACE(bridge);
    open(bridge);
    EXPECT_FALSE(shown("Car Gift"));
    EXPECT_FALSE(shown("Coin Video")) << "it would pay at once without a video";
    // Trucks 1 and 2 are both missing here, so the 0 comes from the lack of videos and not from a
    // full collection.
    EXPECT_EQ(store->carGiftNum, 0);
    store->nextCar();
    EXPECT_TRUE(shown("Buy"));
    EXPECT_FALSE(shown("Video"));
  }
}

TEST_F(TruckStore, TheVideoUnlockOwnsAndSelectsTheTruckOnShow) {
  open(kVideos);
  // Truck 2 costs 400 and the balance is 100, so buying would be refused. The video must unlock it
  // without looking at the coins.
  store->lastCar();
  store->reward();
  EXPECT_EQ(pref("car2"), 1);
  EXPECT_EQ(pref("selectcar"), 2);
  EXPECT_FALSE(shown("Video"));
  EXPECT_TRUE(shown("Select"));
  EXPECT_EQ(pref("coin"), 100) << "no coins are taken";
}

TEST_F(TruckStore, TheCoinVideoPaysFiveHundredUpToTheLargestBalance) {
  struct Case {
    int before, after;
  };
  // INT_MAX - 499 is the lowest balance that needs the cap: adding 500 would pass the limit by
  // one. The last case would pass it by 490.
  for (Case c : {Case{100, 600}, Case{INT_MAX - 499, INT_MAX}, Case{INT_MAX - 10, INT_MAX}}) {
    SCOPED_TRACE(c.before);
    open(kVideos, {{"coin", c.before}});
    store->clickGetCoin();
    EXPECT_EQ(pref("coin"), c.after);
    EXPECT_EQ(text("Coins"), std::to_string(c.after));
  }
}

TEST_F(TruckStore, SelectingHandsTheTruckToTheLoadingScreen) {
  // Truck 1 is owned beforehand, so that the test selects a truck the store lets the player use.
  open(kTestMode, {{"car1", 1}});
  store->nextCar();
  store->select();
  EXPECT_EQ(pref("selectcar"), 1);
  EXPECT_EQ(pref("load"), 1);
  EXPECT_EQ(bodyColour(), truckColour(1));
  // The choice travels through the preferences, selectcar for the truck and load set to 1, so both
  // must be written by the time the scene is queued.
  EXPECT_EQ(pendingScene(w->engine()), "Loading");
}

TEST_F(TruckStore, TheBackKeyOutsideTheStoreSceneDoesNothing) {
  open(kTestMode);
  w->frames(1);
  w->engine().input().pressKey(Key::Escape);
  w->frames(1);
  // The store was loaded from JSON and not as a named scene, so the active name is empty and the
  // key must neither leave nor close the screen.
  EXPECT_EQ(w->scene(), "");
  EXPECT_NE(w->object("Store"), nullptr);
}

TEST(TruckStoreOnThePhone, AVideoThatSucceedsAfterTheStoreIsGoneStillPays) {
  // This phone does not finish the video by itself; the message further down does, after the store
  // is gone.
  BridgeWorld w(BridgeWorld::manualPhone(), R"({"isTest":false})");
  w.load(kStore);
  auto* store = w.component<SelectCar>("Store");
  w.frames(1);
  store->clickGetCoin();
  // From here on the store pointer must not be used.
  w.engine().destroy(&store->object());
  w.frames(1);
  w.engine().sendMessage("NativeBridge", "RewardSuccess");
  w.frames(1);
  // 100 + 500 = 600, read from the preferences because the coin text belongs to a screen that is
  // closed. The reward must therefore be paid without touching the store.
  EXPECT_EQ(w.prefs().getInt("coin"), 600);
}

}  // namespace
}  // namespace bd
