#pragma once
// The controller of the gameplay scene: sets up the chosen level, pauses on
// the steering choice, walks level 1's players through the tutorial, counts
// the time down, shows the points still to visit and handles the time-out
// (a rewarded video for 30 more seconds, or the failure panel).
//
// It never drives the collection points: they switch themselves and the next
// one on and off; the manager only watches which point objects are active.
#include <vector>

#include "level/mission_complete.h"
#include "platform/component.h"
#include "platform/render.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"

namespace bd {

class LevelManager : public Component {
  BD_COMPONENT(LevelManager)
 public:
  static void describe(ClassBuilder<LevelManager>& c);

  // The manager of the running gameplay scene; empty outside it.
  static Ref<LevelManager> instance;
  static LevelManager* Instance() { return instance.get(); }

  void start() override;
  void update() override;

  void truckslection();
  void hideads();
  void steering();
  void accelero();
  void showTeach1();
  void showTeach2();
  void showTeach3();
  void overTeach();
  void showJieShao();
  void overJieShao();
  void clickFreeTime();
  void showwatchvideo();
  void extratime();
  void getReward();
  void gamefailed();

  // Level roots and the collection points of each level's chain.
  ObjRef level1, level2, level3, level4, level5, level6, level7, level8;
  ObjRef level1p1;
  ObjRef level2p1, level2p2;
  ObjRef level3p1, level3p2, level3p3;
  ObjRef level4p1, level4p2, level4p3, level4p4;
  ObjRef level5p1, level5p2, level5p3, level5p4, level5p5;
  ObjRef level6p1, level6p2, level6p3;
  ObjRef level7p1, level7p2, level7p3;
  ObjRef level8p1, level8p2, level8p3;
  ObjRef selectcarcontrol;  // the steering-mode choice panel
  Ref<Text> txt;            // points still to visit / points of the level
  // Every collection point in level order; levelFirstPoints says where each
  // level's first point sits.
  std::vector<ObjRef> levelspoints;
  Ref<missioncomplete> missionComplete;
  Ref<Text> text;  // the countdown, whole seconds
  float timeLeft = 0.0f;
  Ref<VehicleController> controls;
  ObjRef lastpoint;  // the drop-off zone
  ObjRef gamecontrolls;
  ObjRef watchvideo;  // the extra-time offer
  ObjRef timer;
  ObjRef timeupimg;
  bool check = false;  // extra time granted since the last time-out
  int levelcount = 0;  // level set up at start, 0 when none
  ObjRef truckBody;
  std::vector<MaterialPtr> newMaterials;  // one per truck of the store
  // The showroom's four paints in its colour order (red, green, yellow,
  // blue): the one last chosen there goes over the truck's own paint.
  std::vector<MaterialPtr> showroomPaints;
  // [0]/[1] first tutorial page after `steering`/`accelero`, [2] second,
  // [3] third, [4] the introduction at level 1's point.
  std::vector<ObjRef> teach;
  bool bJieshao = false;  // the introduction was handled in this scene
  // Per level 1..8 (tables/levels.json): the countdown in seconds, and where
  // the level's first point sits in levelspoints.
  std::vector<float> levelTimeLimits;
  std::vector<int> levelFirstPoints;

 private:
  void setUpLevel(int level);
  bool isFirstPointIndex(size_t i) const;
  void updateProgressText();
  void chooseSteering(int steeringOff, bool wheel);
  // Stops the truck's wheel and opens one of the level-1 pages, paused.
  void openTeachPage(size_t page);
  void giveControlBack();
  ObjRef teachPage(size_t page) const { return page < teach.size() ? teach[page] : ObjRef(); }
  void showProgress(const char* progress);
  VehicleController* truck() const { return controls.get(); }
};

}  // namespace bd
