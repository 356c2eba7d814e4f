// The main menu: first-launch defaults, coins, the panels, the sound switch
// and the back key.
#include "frontend/main_menu.h"

#include <climits>

#include <gtest/gtest.h>

#include "frontend/bridge_object.h"
#include "platform/animation.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

using test::BridgeAnswers;
using test::bridgeObject;

// References are by object name or by a path such as "Settings/Sound", so a rename in kPanels has
// to be repeated here. The "click" clip on the same object is the one the sound switch test
// expects to hear.
const char* kMenuObject = R"({"name":"Menu","components":{"MainMenuScript":{
    "settingpanel":"Settings","quitdialog":"QuitDialog","soundOnOffToggle":"Settings/Sound",
    "menupanel":"Panel","coinText":"Panel/Coins","coinGift":"Panel/Gift"},
    "AudioSource":{"clip":"click"}}})";

// The starting states are the opposite of what the tests look for: both dialogs are hidden with
// their animators off, and the toggle is off although a first launch must show it on. The
// onValueChanged entry makes toggle().set() run soundOnOffAction.
const char* kPanels = R"(
  {"name":"Panel","children":[{"name":"Coins","components":{"Text":{"text":"0"}}},{"name":"Gift"}]},
  {"name":"Settings","active":false,"components":{"Animator":{"enabled":false}},"children":[
    {"name":"Sound","components":{"Toggle":{"isOn":false,
       "onValueChanged":[{"target":"Menu","call":"MainMenuScript.soundOnOffAction"}]}}}]},
  {"name":"QuitDialog","active":false,"components":{"Animator":{"enabled":false}}})";

const char* kMusic = R"({"name":"Music","components":{"MusicManager":{"music_on":"Music/On","music_off":"Music/Off"}},
   "children":[{"name":"On"},{"name":"Off"}]})";

// The bridge, the menu's panels and the menu; the music switch if asked for.
std::string menuScene(const BridgeAnswers& answers = {}, bool withMusic = false) {
  // The optional music part brings its own trailing comma, which keeps the JSON valid with or
  // without it.
  return R"({"objects":[)" + bridgeObject(answers) + "," + kPanels + "," + (withMusic ? std::string(kMusic) + "," : "") +
         kMenuObject + "]}";
}

// The menu and its panels again, for a second visit (the bridge stays).
std::string menuAgain() { return R"({"objects":[)" + std::string(kPanels) + "," + kMenuObject + "]}"; }

class MainMenu : public ::testing::Test {
 protected:
  // Preferences, volume and time scale that a test wants the menu to find must be set before this
  // call, because the load and the first frame already act on them.
  void open(const BridgeAnswers& answers = {}, bool withMusic = false) {
    w.load(menuScene(answers, withMusic));
    w.frames(1);
  }
  // The menu is looked up again on each call, so this still works after a test has destroyed one
  // menu and loaded another. There must be a menu in the world, as the result is dereferenced
  // unchecked.
  MainMenuScript& menu() { return *w.engine().findFirst<MainMenuScript>(); }
  Toggle& toggle() { return *menu().soundOnOffToggle; }
  // This also takes the parents into account, so an object whose own flag is on counts as inactive
  // under a hidden panel.
  bool active(const char* name) { return w.object(name)->activeInHierarchy(); }

  test::TestWorld w;
};

TEST_F(MainMenu, FirstLaunchCreatesSoundAndCoinsAndLeavesTheVolume) {
  // Neither value is one the menu would set: 0.4 has to survive the first launch, while the time
  // scale of 0 has to come back as 1.
  w.engine().audio().setMasterVolume(0.4f);
  w.engine().time().setTimeScale(0.0f);
  open();
  EXPECT_EQ(w.prefs().getInt("soundOnOff"), 1);
  EXPECT_TRUE(toggle().isOn);
  EXPECT_FLOAT_EQ(w.engine().audio().masterVolume(), 0.4f);
  EXPECT_EQ(w.engine().audio().playCount(), 0);  // showing the state is not a click
  EXPECT_EQ(w.prefs().getInt("coin"), 100);
  EXPECT_EQ(menu().coinText->text, "100");
  EXPECT_EQ(menu().allCoinNum, 100);
  EXPECT_FLOAT_EQ(w.engine().time().timeScale(), 1.0f);
  EXPECT_TRUE(w.logged("主界面"));
  EXPECT_TRUE(w.logged("changeState1"));
}

TEST_F(MainMenu, StoredSoundSettingSetsToggleAndVolume) {
  struct Case {
    int stored;
    bool on;
    float volume;
  };
  for (const Case& c : {Case{1, true, 1.0f}, Case{0, false, 0.0f}}) {
    test::TestWorld fresh;
    fresh.prefs().setInt("soundOnOff", c.stored);
    // 0.5 is neither expected result, so both cases show that the menu wrote the volume itself.
    fresh.engine().audio().setMasterVolume(0.5f);
    fresh.load(menuScene());
    fresh.frames(1);
    auto& m = *fresh.engine().findFirst<MainMenuScript>();
    EXPECT_EQ(m.soundOnOffToggle->isOn, c.on) << c.stored;
    EXPECT_FLOAT_EQ(fresh.engine().audio().masterVolume(), c.volume) << c.stored;
    EXPECT_EQ(fresh.prefs().getInt("soundOnOff"), c.stored);
  }
}

TEST_F(MainMenu, PendingCoinPackIsGrantedOnce) {
  // A budan0 of 1 marks a pack still owed: 500 + 2000 = 2500, and the mark goes back to 0.
  w.prefs().setInt("budan0", 1);
  w.prefs().setInt("coin", 500);
  open();
  EXPECT_EQ(w.prefs().getInt("coin"), 2500);
  EXPECT_EQ(w.prefs().getInt("budan0"), 0);
  EXPECT_EQ(menu().coinText->text, "2500");

  // The menu opens again: nothing more to grant.
  for (const char* name : {"Menu", "Panel", "Settings", "QuitDialog"}) w.engine().destroy(w.object(name));
  w.frames(1);
  // The preferences live on in the same world. A second grant would give 4500, so 2500 shows that
  // the cleared budan0 stops it.
  w.load(menuAgain());
  w.frames(1);
  EXPECT_EQ(w.prefs().getInt("coin"), 2500);
  EXPECT_EQ(menu().coinText->text, "2500");
}

TEST_F(MainMenu, CoinGiftShowsOnlyWithRewardedVideos) {
  struct Case {
    BridgeAnswers answers;
    bool shown;
  };
  BridgeAnswers noVideos;
  noVideos.reward = false;
  BridgeAnswers testMode;
  testMode.isTest = true;
  // The test mode case leaves reward at its default, the value with which the first case shows the
  // gift, so test mode alone is enough to hide it.
  for (const Case& c : {Case{BridgeAnswers{}, true}, Case{noVideos, false}, Case{testMode, false}}) {
    test::TestWorld fresh;
    fresh.load(menuScene(c.answers));
    fresh.frames(1);
    EXPECT_EQ(fresh.object("Gift")->activeSelf(), c.shown);
  }
}

TEST_F(MainMenu, CoinGiftAndCoinPackPayOut) {
  open();
  // This world's host reports success at once, so the 500 coins are there without a frame or a
  // message: 100 + 500 = 600. The order below then adds 2000.
  menu().clickGetCoin();
  EXPECT_EQ(w.prefs().getInt("coin"), 600);
  EXPECT_EQ(menu().coinText->text, "600");
  EXPECT_FALSE(w.object("Gift")->activeSelf());
  menu().clickOrder();
  EXPECT_EQ(w.prefs().getInt("coin"), 2600);
  EXPECT_EQ(menu().coinText->text, "2600");
  EXPECT_TRUE(w.logged("pay0"));
}

TEST_F(MainMenu, RichBalanceStopsAtTheLargestInt) {
  // The pack's 2000 coins would pass the limit by 1000, so the sum has to be capped before it
  // overflows. The 500 that follow meet a balance already at the cap.
  w.prefs().setInt("coin", INT_MAX - 1000);
  open();
  menu().clickOrder();
  EXPECT_EQ(w.prefs().getInt("coin"), INT_MAX);
  EXPECT_EQ(menu().coinText->text, "2147483647");
  menu().clickGetCoin();
  EXPECT_EQ(w.prefs().getInt("coin"), INT_MAX);
}

TEST(MainMenuOnPhone, VideoCoinsArriveWithTheHostsMessageEvenAfterTheMenuHasGone) {
  SimulatedHostSettings phone;
  // Without automatic success the host stays silent until the test sends the result message
  // itself, which lets the test choose what happens in between.
  phone.autoSuccess = false;
  test::TestWorld w(makeSimulatedAndroidHost(phone));
  w.load(menuScene());
  w.frames(1);
  auto& menu = *w.engine().findFirst<MainMenuScript>();
  menu.clickGetCoin();
  w.frames(2);
  // Asking for the video pays nothing; two frames later the balance is still the first 100.
  EXPECT_EQ(w.prefs().getInt("coin"), 100);
  w.engine().sendMessage("Bridge", "RewardSuccess");
  w.frames(1);
  EXPECT_EQ(w.prefs().getInt("coin"), 600);
  EXPECT_FALSE(w.object("Gift")->activeSelf());

  w.engine().findFirst<MainMenuScript>()->clickOrder();
  // The menu goes while its order is still open. The 2000 coins must still reach the preferences,
  // 600 + 2000 = 2600, so the payout cannot depend on the menu object. The bridge has to stay,
  // since the message is addressed to it.
  w.engine().destroy(w.object("Menu"));
  w.frames(1);
  w.engine().sendMessage("Bridge", "buySuccess");
  w.frames(1);
  EXPECT_EQ(w.prefs().getInt("coin"), 2600);
}

TEST_F(MainMenu, SettingsAndQuitDialogSwitchThePanels) {
  open();
  // Both animators are fetched while their panels are still hidden, and the references stay good
  // because the test destroys nothing.
  Animator& settingsAnim = *w.object("Settings")->get<Animator>();
  Animator& quitAnim = *w.object("QuitDialog")->get<Animator>();

  menu().setting();
  EXPECT_TRUE(active("Settings"));
  EXPECT_TRUE(settingsAnim.enabled());
  EXPECT_FALSE(active("Panel"));
  EXPECT_TRUE(w.logged("设置"));
  EXPECT_TRUE(w.logged("changeState9"));
  menu().settingpanelclosebtn();
  EXPECT_FALSE(active("Settings"));
  EXPECT_TRUE(active("Panel"));

  menu().quitbtn();
  EXPECT_TRUE(active("QuitDialog"));
  EXPECT_TRUE(quitAnim.enabled());
  EXPECT_FALSE(active("Panel"));
  EXPECT_FALSE(active("Settings"));
  menu().noquit();
  EXPECT_FALSE(active("QuitDialog"));
  EXPECT_FALSE(quitAnim.enabled());
  EXPECT_TRUE(active("Panel"));
}

TEST_F(MainMenu, QuitInTestModeEndsTheApplication) {
  BridgeAnswers testMode;
  testMode.isTest = true;
  open(testMode);
  // Checked first so that the request seen below can come only from quit().
  EXPECT_FALSE(w.engine().quitRequested());
  menu().quit();
  EXPECT_TRUE(w.engine().quitRequested());
}

TEST_F(MainMenu, SoundSwitchSetsTheVolumeAtOnce) {
  open();
  // A first launch leaves the volume alone, so it is set here to make the drop to 0 certain to be
  // visible.
  w.engine().audio().setMasterVolume(1.0f);
  toggle().set(false);  // the player flips it: the change binding runs
  EXPECT_EQ(w.prefs().getInt("soundOnOff"), 0);
  EXPECT_EQ(menu().soundOnOrOff, 0);
  EXPECT_FLOAT_EQ(w.engine().audio().masterVolume(), 0.0f);
  EXPECT_EQ(w.engine().audio().playCount(), 1);
  EXPECT_EQ(w.engine().audio().lastClip(), "click");
  toggle().set(true);
  EXPECT_EQ(w.prefs().getInt("soundOnOff"), 1);
  EXPECT_FLOAT_EQ(w.engine().audio().masterVolume(), 1.0f);
}

TEST_F(MainMenu, WithTheMusicSwitchInTheSceneTheVolumeFollowsMusic) {
  open({}, true);
  // Two parts write the same volume: the toggle's action at the moment of the change, and the
  // music switch in its frame update. The later write wins, so the 0 lasts until the next frame,
  // while the stored sound setting stays 0.
  toggle().set(false);
  EXPECT_FLOAT_EQ(w.engine().audio().masterVolume(), 0.0f);
  w.frames(1);
  EXPECT_FLOAT_EQ(w.engine().audio().masterVolume(), 1.0f);  // "music" is 1
  EXPECT_EQ(w.prefs().getInt("soundOnOff"), 0);
}

TEST_F(MainMenu, BackKeyOutsideTheMainMenuSceneDoesNothing) {
  open();  // built straight into the engine: no scene named "Mainmenu" is loaded
  menu().quitbtn();
  // Two presses, because in the real scene the first sets checkquit and the second closes the
  // dialog. Here the dialog must still be open afterwards.
  for (int i = 0; i < 2; ++i) {
    w.engine().input().pressKey(Key::Escape);
    w.frames(1);
  }
  EXPECT_TRUE(active("QuitDialog"));
  EXPECT_FALSE(menu().checkquit);
}

}  // namespace
}  // namespace bd
