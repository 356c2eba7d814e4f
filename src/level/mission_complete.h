#pragma once
// The end-of-play panels of the gameplay scene: the level-complete panel with
// its payout and the triple-reward offer, the failure panel and the pause
// panel, their navigation, and the back key during play.
#include "platform/component.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"

namespace bd {

class missioncomplete : public Component {
  BD_COMPONENT(missioncomplete)
 public:
  static void describe(ClassBuilder<missioncomplete>& c);

  void start() override;
  void update() override;

  void wingame();
  void gameover();
  void pause();
  void resumegame();
  void clickThree();
  void closeThree();
  void Mainmenu();
  void restart();
  void nextlevel();
  void ADscall();
  void gameoverads();
  void levelCompleteads();
  void GamePausedOnFailed();

  // Coins a win pays: 100 x n + 100 for the lowest level n (2..8) still
  // locked, n = 0 when all are unlocked.
  static int payoutFor(const class PrefStore& prefs);

  ObjRef kartcanvas;  // the driving overlay
  ObjRef menu;
  ObjRef retry;
  ObjRef nextLevel;
  ObjRef pausedialogs;
  ObjRef faileddialogs;
  ObjRef completedialogs;
  Ref<VehicleController> steeringwheel;
  bool gamefail = false;
  bool pauseads = false;
  bool gamewin = false;
  ObjRef three;  // takes the triple reward
  ObjRef close;  // declines it
  Ref<Text> rewardText;
  int rewardNum = 0;
};

}  // namespace bd
