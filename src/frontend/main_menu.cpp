/*
 * Restores sound, time scale and balance when the menu starts; after that its buttons swap panels,
 * load the next scene or pass requests to the bridge. Coins go through updateCoin, which stores
 * and shows the balance, or straight to addCoins when a reward arrives after the menu has gone.
 * For that reason the bridge callbacks capture a Ref, tested when they run, and the store, but
 * never a bare this.
 */
#include "frontend/main_menu.h"

#include "core/constant.h"
#include "core/keys.h"
#include "frontend/coins.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace bd {

namespace {
constexpr int kScreenMainMenu = 1;
constexpr int kScreenSettings = 9;
constexpr int kCoinGift = 500;
constexpr int kCoinPack = 2000;
constexpr int kCoinPackProduct = 0;
}  // namespace

void MainMenuScript::describe(ClassBuilder<MainMenuScript>& c) {
  c.field("settingpanel", &MainMenuScript::settingpanel);
  c.field("quitdialog", &MainMenuScript::quitdialog);
  c.field("soundOnOffToggle", &MainMenuScript::soundOnOffToggle);
  c.field("soundOnOrOff", &MainMenuScript::soundOnOrOff);
  c.field("menupanel", &MainMenuScript::menupanel);
  c.field("checkquit", &MainMenuScript::checkquit);
  c.field("coinText", &MainMenuScript::coinText);
  c.field("allCoinNum", &MainMenuScript::allCoinNum);
  c.field("coinGift", &MainMenuScript::coinGift);
  c.op("updateCoin", &MainMenuScript::updateCoin);
  c.op("clickGetCoin", &MainMenuScript::clickGetCoin);
  c.op("clickOrder", &MainMenuScript::clickOrder);
  c.op("clickYS", &MainMenuScript::clickYS);
  c.op("more", &MainMenuScript::more);
  c.op("playbtn", &MainMenuScript::playbtn);
  c.op("setting", &MainMenuScript::setting);
  c.op("settingpanelclosebtn", &MainMenuScript::settingpanelclosebtn);
  c.op("soundOnOffAction", &MainMenuScript::soundOnOffAction);
  c.op("quitbtn", &MainMenuScript::quitbtn);
  c.op("noquit", &MainMenuScript::noquit);
  c.op("quit", &MainMenuScript::quit);
}

void MainMenuScript::start() {
  checkquit = false;

  // The toggle is set quietly: showing the stored state is not a flip.
  if (!prefs().hasKey(keys::kSoundOnOff)) {
    // First launch: the volume is left as the engine has it.
    prefs().setInt(keys::kSoundOnOff, soundOnOrOff);
    // The false keeps the toggle from reporting a change, which would otherwise count as the
    // player's flip.
    soundOnOffToggle->set(true, false);
  } else if (prefs().getInt(keys::kSoundOnOff) == 1) {
    soundOnOffToggle->set(true, false);
    audio().setMasterVolume(1.0f);
  } else {
    soundOnOffToggle->set(false, false);
    audio().setMasterVolume(0.0f);
  }

  // A time scale left at zero by a paused scene would otherwise carry over into the menu.
  time().setTimeScale(1.0f);

  // A coin pack the host delivered while no screen could grant it.
  const std::string pending = keys::budan("0");
  if (prefs().getInt(pending) == 1) {
    // The flag is cleared before the grant, so the next start finds 0 and does not pay the same
    // pack again.
    prefs().setInt(pending, 0);
    updateCoin(kCoinPack);
  }

  Constant& bridge = Constant::bridge();
  coinGift->setActive(bridge.getReward());
  // Adding nothing still creates a missing balance and fills the text: a new player sees 100.
  updateCoin(0);

  log().write("主界面");
  bridge.changeState(kScreenMainMenu);
}

void MainMenuScript::update() {
  if (scenes().activeName() != "Mainmenu" || !input().keyDown(Key::Escape)) return;
  if (!checkquit) {
    checkquit = true;
  } else {
    noquit();
    checkquit = false;
  }
}

// Shows the value addCoins returns, so the text matches the stored balance even when the sum was
// clamped.
void MainMenuScript::updateCoin(int num) {
  allCoinNum = addCoins(prefs(), num);
  coinText->text = std::to_string(allCoinNum);
}

void MainMenuScript::clickGetCoin() {
  // On the device the success arrives frames later; the coins are the
  // player's even if the menu has gone by then.
  Ref<MainMenuScript> self(this);
  // Fetched while the menu still exists; the callback cannot reach the store through a menu that
  // has gone.
  PrefStore& store = prefs();
  Constant::bridge().openVideo([self, &store] {
    if (MainMenuScript* menu = self.get()) {
      menu->updateCoin(kCoinGift);
      menu->coinGift->setActive(false);
    } else {
      addCoins(store, kCoinGift);
    }
  });
}

void MainMenuScript::clickOrder() {
  Ref<MainMenuScript> self(this);
  PrefStore& store = prefs();
  // Same split as for the video: with 300 coins the balance becomes 2300 either way, but only a
  // live menu updates its text.
  Constant::bridge().pay(kCoinPackProduct, [self, &store] {
    if (MainMenuScript* menu = self.get()) {
      menu->updateCoin(kCoinPack);
    } else {
      addCoins(store, kCoinPack);
    }
  });
}

void MainMenuScript::clickYS() { Constant::bridge().clickYS(); }

void MainMenuScript::more() { Constant::bridge().moreGame(); }

void MainMenuScript::playbtn() { scenes().load("levelselection"); }

// Hides both other panels, so the settings stand alone on the screen.
void MainMenuScript::setting() {
  setAnimatorEnabled(settingpanel, true);
  settingpanel->setActive(true);
  menupanel->setActive(false);
  quitdialog->setActive(false);
  log().write("设置");
  Constant::bridge().changeState(kScreenSettings);
}

void MainMenuScript::settingpanelclosebtn() {
  settingpanel->setActive(false);
  menupanel->setActive(true);
}

// Reads the toggle after its flip. The resulting 1 or 0 serves as both the stored flag, which
// start reads next time, and the master volume. The click sound is optional.
void MainMenuScript::soundOnOffAction() {
  if (auto* click = object().get<AudioSource>()) click->play();
  soundOnOrOff = soundOnOffToggle->isOn ? 1 : 0;
  prefs().setInt(keys::kSoundOnOff, soundOnOrOff);
  audio().setMasterVolume(static_cast<float>(soundOnOrOff));
}

void MainMenuScript::quitbtn() {
  setAnimatorEnabled(quitdialog, true);
  quitdialog->setActive(true);
  menupanel->setActive(false);
  settingpanel->setActive(false);
}

// Undoes quitbtn, including its Animator; the second back press in update comes here too.
void MainMenuScript::noquit() {
  quitdialog->setActive(false);
  setAnimatorEnabled(quitdialog, false);
  menupanel->setActive(true);
}

void MainMenuScript::quit() { Constant::bridge().exit(); }

// The panel must carry an Animator, as the result is used directly.
void MainMenuScript::setAnimatorEnabled(const ObjRef& panel, bool on) { panel->get<Animator>()->setEnabled(on); }

BD_REGISTER(MainMenuScript)

}  // namespace bd
