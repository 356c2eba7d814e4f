// The "levelselection" and "store" scenes as shipped: they load, their
// buttons reach the screens' operations, every text has a string key found
// in both tables, and the back key leaves them for the screens before.
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/scene_flow_world.h"
#include "frontend/level_selection.h"
#include "frontend/select_car.h"
#include "frontend/store_control.h"
#include "localization/localization_text.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/widgets.h"

namespace bd {
namespace {

using test::SceneFlowWorld;

// Collects what stands before the first '=' of each line; a line without one is taken whole. A
// table that cannot be opened gives an empty set, so every key looked up in it then fails.
std::set<std::string> tableKeys(const std::string& lang) {
  std::ifstream in(std::string(BINDAY_ASSET_DIR) + "/My/lang/" + lang, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::set<std::string> keys;
  std::string line;
  while (std::getline(text, line)) keys.insert(line.substr(0, line.find('=')));
  return keys;
}

class ShippedScenes : public ::testing::Test {
 protected:
  // An object by its path from the scene's roots, active or not.
  Object* at(const std::string& path) {
    // "Canvas/Gift Button" finds the root Canvas first and then its child Gift Button. A part that
    // is not found ends the walk with null, so callers check the result.
    std::stringstream parts(path);
    std::string name;
    std::getline(parts, name, '/');
    Object* o = nullptr;
    for (Object* root : w.engine().roots()) {
      // A root that is about to be destroyed can share its name with one of the new scene, so it
      // must not match.
      if (root->name() == name && !root->destroyPending()) o = root;
    }
    while (o && std::getline(parts, name, '/')) o = o->child(name);
    return o;
  }
  // The load takes effect during the frame. A failed ASSERT in a helper leaves only the helper, so
  // the calling test still runs on after it.
  void open(const std::string& scene) {
    w.engine().scenes().load(scene);
    w.frames(1);
    ASSERT_EQ(w.scene(), scene);
  }
  // The key is held for one frame and then released, so that a later press in the same test counts
  // as a new one.
  void press(Key key) {
    w.engine().input().pressKey(key);
    w.frames(1);
    w.engine().input().releaseKey(key);
  }
  // The button is called directly, without pointer input, so its visibility has to be checked
  // here: a hidden button would otherwise still appear to work.
  void click(const std::string& path) {
    Object* o = at(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    o->get<Button>()->click();
  }
  // Every text of the scene carries a key that both tables hold, except the
  // numbers the screens write themselves.
  void expectEveryTextLocalized(const std::set<const Text*>& numbers) {
    const auto zh = tableKeys("zh"), en = tableKeys("en");
    int texts = 0;
    for (Text* t : w.engine().findAll<Text>()) {
      if (numbers.count(t)) continue;
      ++texts;
      auto* loc = t->object().get<LocalizationText>();
      ASSERT_NE(loc, nullptr) << t->object().name();
      EXPECT_TRUE(zh.count(loc->key)) << loc->key;
      EXPECT_TRUE(en.count(loc->key)) << loc->key;
      EXPECT_NE(t->object().get<RectTransform>(), nullptr) << t->object().name();
    }
    // Without a lower limit the loop would also pass if it found no texts at all.
    EXPECT_GT(texts, 10);
  }

  // Off the device with videos, so that every offer can show.
  SceneFlowWorld w{makeDesktopHost(), R"({"isTest":false,"bReward":true})"};
};

TEST_F(ShippedScenes, TheLevelButtonsChooseTheirLevels) {
  // Levels 2 to 8 have an unlock key and are opened here; level 1 is chosen without one.
  for (int level = 2; level <= 8; ++level) w.prefs().setInt("level" + std::to_string(level) + " unlock", 1);
  for (int level = 1; level <= 8; ++level) {
    SCOPED_TRACE(level);
    // Choosing a level leaves for the store, so the selection is opened afresh for each level.
    open("levelselection");
    auto* screen = w.engine().findFirst<levelselection>();
    ASSERT_NE(screen, nullptr);
    // Seven locks match the seven unlock keys set above.
    EXPECT_EQ(screen->lockimges.size(), 7u);
    const std::string page = "Page " + std::to_string(level);
    Object* button = w.object("Level " + std::to_string(level));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parent()->name(), page) << "one level per page of the scroll view's content";
    button->get<Button>()->click();
    w.frames(1);
    EXPECT_EQ(w.scene(), "store");
    EXPECT_EQ(w.prefs().getInt("levels"), level);
  }
}

TEST_F(ShippedScenes, TheLevelSelectionClearsLevelProgressAndOffersTheGift) {
  // Both keys are set before the scene opens, so a 0 afterwards can only come from the screen
  // clearing them.
  w.prefs().setInt("level5 is active", 1);
  w.prefs().setInt("lastpoint", 1);
  open("levelselection");
  w.frames(1);
  EXPECT_EQ(w.prefs().getInt("level5 is active"), 0) << "Reset Map";
  EXPECT_EQ(w.prefs().getInt("lastpoint"), 0);
  EXPECT_TRUE(w.object("Gift Offer")->activeInHierarchy());
  click("Canvas/Gift Offer/Dialog/Close Button");
  EXPECT_FALSE(at("Canvas/Gift Offer")->activeSelf());
  click("Canvas/Gift Button");
  // The unlock must be there straight after the click, with no frame in between.
  EXPECT_EQ(w.prefs().getInt("level2 unlock"), 1);
}

TEST_F(ShippedScenes, LevelSelectionTextsAreLocalized) {
  open("levelselection");
  expectEveryTextLocalized({});
}

TEST_F(ShippedScenes, TheLevelSelectionBackKeyGoesToTheMainMenu) {
  open("levelselection");
  press(Key::Escape);
  EXPECT_EQ(w.scene(), "Mainmenu");
}

TEST_F(ShippedScenes, TheStoreSellsTheTrucksOfTheTable) {
  open("store");
  auto* store = w.engine().findFirst<SelectCar>();
  ASSERT_NE(store, nullptr);
  ASSERT_GE(store->materials.size(), 5u);
  // The price, material and name lists are indexed by the same truck number, so their lengths must
  // agree.
  ASSERT_EQ(store->price.size(), store->materials.size());
  EXPECT_EQ(store->price[0], 0) << "truck 0 is free";
  // Prices rise strictly from the free truck 0, so every later truck costs something and no two
  // cost the same.
  for (size_t i = 1; i < store->price.size(); ++i) EXPECT_GT(store->price[i], store->price[i - 1]);
  EXPECT_EQ(store->carNameKeys.size(), store->materials.size());
  EXPECT_EQ(store->coinText->text, "100");
  EXPECT_TRUE(at("Canvas/Car Gift")->activeSelf()) << "truck 1 is not owned yet";
  click("Canvas/Car Gift/Dialog/Close Button");
  click("Canvas/Truck Store Panel/Next Button");
  EXPECT_EQ(store->curSelectNum, 1);
  EXPECT_EQ(store->carPriceText->text, std::to_string(store->price[1]));
  click("Canvas/Truck Store Panel/Coin Video Button");
  // The 100 coins at the start plus 500 for the video make 600.
  EXPECT_EQ(store->allCoinNum, 600);
  w.frames(1);
  EXPECT_EQ(at("Canvas/Truck Store Panel/Truck Name")->get<Text>()->text.empty(), false);
}

TEST_F(ShippedScenes, ThePaintShopOpensFromTheStoreAndStartsThen) {
  // The paint shop clears this key when it starts, so the value 1 serves as a sign that it has not
  // started yet.
  w.prefs().setInt("redtruck", 1);
  open("store");
  EXPECT_FALSE(at("Showroom")->activeInHierarchy());
  EXPECT_EQ(w.prefs().getInt("redtruck"), 1) << "the paint shop has not started";
  click("Canvas/Truck Store Panel/Paint Shop Button");
  w.frames(1);
  EXPECT_TRUE(at("Showroom")->activeInHierarchy());
  EXPECT_FALSE(at("Garage")->activeInHierarchy());
  EXPECT_FALSE(at("Canvas/Truck Store Panel")->activeInHierarchy());
  EXPECT_EQ(w.prefs().getInt("redtruck"), 0);
  // Goes past the 4.5 s intro, after which the paint shop shows its Next and Select buttons;
  // click() fails on a button that is not active.
  w.seconds(4.6);
  click("Canvas/Paint Shop Panel/Drive Button");
  click("Canvas/Paint Shop Panel/Next Button");
  // The Next button steps the colour a hundredth of a second later. Selecting before that would
  // record red, 0, instead of green, 1.
  w.frames(2);
  click("Canvas/Paint Shop Panel/Select Button");
  EXPECT_EQ(w.prefs().getInt("truckcolor"), 1);
  EXPECT_EQ(w.prefs().getInt("greentruck"), 1);
  // Longer than the 1.5 s departure that comes before the load.
  w.seconds(1.6);
  EXPECT_EQ(w.scene(), "Loading");
}

TEST_F(ShippedScenes, TheTabsSwitchBackToTheTruckStore) {
  open("store");
  click("Canvas/Truck Store Panel/Paint Shop Button");
  click("Canvas/Paint Shop Panel/Truck Store Button");
  EXPECT_TRUE(at("Garage")->activeInHierarchy());
  EXPECT_FALSE(at("Showroom")->activeSelf());
  // The truck store's Select loads within a frame, unlike the paint shop's, which waits for the
  // truck to drive off.
  click("Canvas/Truck Store Panel/Select Button");
  w.frames(1);
  EXPECT_EQ(w.scene(), "Loading");
  EXPECT_EQ(w.prefs().getInt("load"), 1);
}

TEST_F(ShippedScenes, StoreTextsAreLocalized) {
  open("store");
  auto* store = w.engine().findFirst<SelectCar>();
  // The paint shop is opened before the texts are gathered, so the check is made with the store's
  // second screen in use.
  click("Canvas/Truck Store Panel/Paint Shop Button");
  expectEveryTextLocalized({store->coinText.get(), store->carPriceText.get()});
}

TEST_F(ShippedScenes, TheStoreBackKeyGoesToTheLevelSelectionFromEitherScreen) {
  // Escape leaves the store, so each round opens it again.
  for (bool paintShop : {false, true}) {
    SCOPED_TRACE(paintShop ? "paint shop" : "truck store");
    open("store");
    if (paintShop) click("Canvas/Truck Store Panel/Paint Shop Button");
    // Lets a paint shop that has just been opened start before the key arrives.
    w.frames(1);
    press(Key::Escape);
    EXPECT_EQ(w.scene(), "levelselection");
  }
}

TEST_F(ShippedScenes, TheBackButtonsGoToTheLevelSelection) {
  for (const char* button : {"Canvas/Truck Store Panel/Back Button", "Canvas/Paint Shop Panel/Back Button"}) {
    SCOPED_TRACE(button);
    open("store");
    // Both rounds go through the paint shop. The truck store's Back button is then tried after
    // switching back, so it must still work after a round trip between the tabs.
    click("Canvas/Truck Store Panel/Paint Shop Button");
    if (std::string(button).find("Truck Store") != std::string::npos) click("Canvas/Paint Shop Panel/Truck Store Button");
    click(button);
    w.frames(1);
    EXPECT_EQ(w.scene(), "levelselection");
  }
}

}  // namespace
}  // namespace bd
