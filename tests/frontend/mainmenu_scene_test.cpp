// The "Mainmenu" scene as the game loads it: its wiring, its texts in both
// languages, the channel buttons, the back key and the delayed close button.
#include <set>

#include <gtest/gtest.h>

#include "frontend/bridge_object.h"
#include "frontend/button_mgr.h"
#include "frontend/close_btn_mgr.h"
#include "frontend/desktop_settings_screen.h"
#include "frontend/main_menu.h"
#include "localization/localization_text.h"
#include "localization/string_table.h"
#include "platform/resources.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

using test::BridgeAnswers;

class MainmenuScene : public ::testing::Test {
 protected:
  void open(const BridgeAnswers& answers = {}) {
    // The bridge comes from the advisory scene and outlives every load.
    w.load(R"({"objects":[)" + test::bridgeObject(answers) + "]}");
    w.engine().keepAcrossLoads(w.object("Bridge"));
    for (const char* name : {"Mainmenu", "levelselection", "Loading"}) {
      w.engine().scenes().add({name, std::string("scenes/") + name + ".json"});
    }
    w.engine().scenes().load("Mainmenu");
    w.frames(2);  // the load, then the scene's first frame
  }
  MainMenuScript& menu() { return *w.engine().findFirst<MainMenuScript>(); }
  Object& find(const char* name) { return *w.object(name); }
  bool shown(const char* name) { return find(name).activeInHierarchy(); }
  void click(const char* name) {
    ASSERT_TRUE(shown(name)) << name;
    find(name).get<Button>()->click();
  }
  void backKey() {
    w.engine().input().pressKey(Key::Escape);
    w.frames(1);
  }
  StringTable table(const char* path) {
    return parseStringTable(*Resources(BINDAY_ASSET_DIR).loadText(path), path);
  }

  test::TestWorld w;
};

TEST_F(MainmenuScene, FirstLaunchShowsOneHundredCoins) {
  open();
  EXPECT_EQ(w.engine().scenes().activeName(), "Mainmenu");
  EXPECT_EQ(menu().coinText->text, "100");
  EXPECT_EQ(w.prefs().getInt("coin"), 100);
  EXPECT_EQ(w.prefs().getInt("soundOnOff"), 1);
  EXPECT_EQ(w.prefs().getInt("music"), 1);
}

TEST_F(MainmenuScene, EveryTextComesFromBothTablesAndFollowsTheLanguage) {
  open();
  const StringTable zh = table("My/lang/zh");
  const StringTable en = table("My/lang/en");
  // The balance is digits; the desktop screen writes sizes, percentages,
  // keyboard key names and its own messages (from the tables) itself.
  std::set<const Text*> written{menu().coinText.get()};
  const auto& desktop = *w.engine().findFirst<DesktopSettingsScreen>();
  for (const Ref<Text>& t : {desktop.resolutionValue, desktop.volumeValue, desktop.message}) written.insert(t.get());
  for (const Ref<Text>& t : desktop.bindTexts) written.insert(t.get());
  std::vector<LocalizationText*> texts;
  for (Text* t : w.engine().findAll<Text>()) {
    if (written.count(t)) continue;
    auto* loc = t->object().get<LocalizationText>();
    ASSERT_NE(loc, nullptr) << t->object().name() << " has no LocalizationText";
    EXPECT_TRUE(zh.count(loc->key)) << loc->key;
    EXPECT_TRUE(en.count(loc->key)) << loc->key;
    texts.push_back(loc);
  }
  ASSERT_GT(texts.size(), 15u);

  // Show everything, hidden panels and buttons too, so that every text runs;
  // "music" 5 keeps the music switch from hiding one of its pictures.
  w.frames(1);
  w.prefs().setInt("music", 5);
  for (auto* loc : texts) {
    for (Object* o = &loc->object(); o; o = o->parent()) o->setActive(true);
  }
  w.seconds(CloseBtnMgr::kDelaySeconds + 0.1);  // the settings' close button hides for a while
  for (auto* loc : texts) EXPECT_EQ(loc->object().get<Text>()->text, zh.at(loc->key)) << loc->key;
  find("LangButton").get<Button>()->click();
  w.frames(1);
  for (auto* loc : texts) EXPECT_EQ(loc->object().get<Text>()->text, en.at(loc->key)) << loc->key;
}

TEST_F(MainmenuScene, EachChannelShowsItsButtons) {
  BridgeAnswers hw;
  hw.channel = "hw";
  hw.reward = false;
  hw.order = true;
  open(hw);
  for (const char* name : {"QuitButton", "PrivacyButton", "AgeBadge", "LangButton", "CoinPackButton"}) {
    EXPECT_TRUE(shown(name)) << name;
  }
  for (const char* name : {"MoreGamesButton", "ServiceButton", "CoinGiftButton"}) EXPECT_FALSE(shown(name)) << name;
  EXPECT_TRUE(shown("PlayButton"));
  EXPECT_TRUE(shown("FreeModeButton"));
}

TEST_F(MainmenuScene, BackKeyTwiceClosesTheQuitDialogOnceDoesNothing) {
  open();
  click("QuitButton");
  EXPECT_TRUE(shown("QuitDialog"));
  EXPECT_FALSE(shown("MenuPanel"));
  backKey();
  EXPECT_TRUE(shown("QuitDialog"));
  EXPECT_TRUE(menu().checkquit);
  backKey();
  EXPECT_FALSE(shown("QuitDialog"));
  EXPECT_TRUE(shown("MenuPanel"));
  EXPECT_FALSE(menu().checkquit);
  backKey();  // arms the latch again; the back key never opens the dialog
  EXPECT_FALSE(shown("QuitDialog"));
}

TEST_F(MainmenuScene, ButtonsLeadWhereTheySay) {
  open();
  click("PlayButton");
  EXPECT_EQ(w.engine().scenes().pending(), w.engine().scenes().indexOf("levelselection"));
  click("FreeModeButton");
  EXPECT_EQ(w.engine().scenes().pending(), w.engine().scenes().indexOf("Loading"));
  EXPECT_EQ(w.prefs().getInt("load"), 1);
}

TEST_F(MainmenuScene, SettingsCloseButtonAppearsThreeSecondsLater) {
  open();
  click("SettingsButton");
  w.frames(1);
  EXPECT_FALSE(shown("CloseButton"));
  w.seconds(2.9);
  EXPECT_FALSE(shown("CloseButton"));
  w.seconds(0.2);
  click("CloseButton");
  EXPECT_FALSE(shown("SettingsPanel"));
  EXPECT_TRUE(shown("MenuPanel"));
}

TEST_F(MainmenuScene, MusicButtonsSwitchEachOther) {
  open();
  click("SettingsButton");
  w.frames(1);
  click("MusicOn");
  w.frames(1);
  EXPECT_FALSE(shown("MusicOn"));
  EXPECT_TRUE(shown("MusicOff"));
  EXPECT_FLOAT_EQ(w.engine().audio().masterVolume(), 0.0f);
  click("MusicOff");
  w.frames(1);
  EXPECT_TRUE(shown("MusicOn"));
  EXPECT_FLOAT_EQ(w.engine().audio().masterVolume(), 1.0f);
}

}  // namespace
}  // namespace bd
