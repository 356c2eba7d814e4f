#pragma once
// The main menu ("Mainmenu"): the coin balance, the way to the level
// selection, the settings panel with the sound switch, the quit dialog, and
// the buttons that hand over to the host SDK (privacy page, more games, a
// coin gift for a rewarded video, a coin pack for a purchase).
#include <string>

#include "platform/component.h"

namespace bd {

class Text;
class Toggle;

class MainMenuScript : public Component {
  BD_COMPONENT(MainMenuScript)
 public:
  static void describe(ClassBuilder<MainMenuScript>& c);
  void start() override;
  void update() override;

  // Adds num coins to the balance and shows it.
  void updateCoin(int num);
  void clickGetCoin();
  void clickOrder();
  void clickYS();
  void more();
  void playbtn();
  void setting();
  void settingpanelclosebtn();
  void soundOnOffAction();
  void quitbtn();
  void noquit();
  void quit();

  ObjRef settingpanel;  // carries an Animator
  ObjRef quitdialog;    // carries an Animator
  Ref<Toggle> soundOnOffToggle;
  int soundOnOrOff = 1;
  ObjRef menupanel;
  bool checkquit = false;  // back-key latch: armed by one press, the next closes the quit dialog
  Ref<Text> coinText;
  int allCoinNum = 0;
  ObjRef coinGift;

 private:
  void setAnimatorEnabled(const ObjRef& panel, bool on);
};

}  // namespace bd
