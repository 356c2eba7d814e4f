#pragma once
// A small gameplay scene for the level manager's and the outcome screen's
// tests: the bridge, the truck, the level roots, the 24 point objects (P0 to
// P23, in the order of the levels' chains), the drop-off, the panels and the
// two controllers. Every point object starts inactive; the manager switches on
// the first point of each level when it starts.
#include <string>

#include "core/constant.h"
#include "level/level_manager.h"
#include "level/mission_complete.h"
#include "support/test_world.h"

namespace bd::test {

// The point objects of each level's chain, as the manager's fields name them.
inline std::string pointFields() {
  const char* fields[] = {"level1p1", "level2p1", "level2p2", "level3p1", "level3p2", "level3p3",
                          "level4p1", "level4p2", "level4p3", "level4p4", "level5p1", "level5p2",
                          "level5p3", "level5p4", "level5p5", "level6p1", "level6p2", "level6p3",
                          "level7p1", "level7p2", "level7p3", "level8p1", "level8p2", "level8p3"};
  std::string out;
  for (int i = 0; i < 24; ++i) out += "\"" + std::string(fields[i]) + "\":\"P" + std::to_string(i) + "\",";
  return out;
}

inline std::string listOf(const std::string& prefix, int n) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += (i ? ",\"" : "\"") + prefix + std::to_string(i) + "\"";
  return out + "]";
}

inline std::string inactiveObjects(const std::string& prefix, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += R"({"name":")" + prefix + std::to_string(i) + R"(","active":false},)";
  return out;
}

// constantFields: the bridge's scene values, e.g. {"isTest":false,"bReward":true}.
inline std::string gameplayScene(const std::string& constantFields = R"({"isTest":false,"bReward":false})") {
  std::string levels;
  for (int i = 1; i <= 8; ++i) {
    levels += "\"level" + std::to_string(i) + "\":\"L" + std::to_string(i) + "\",";
  }
  return R"({
  "materials": {"Red": {"_Color": [1, 0, 0, 1]}, "Blue": {"_Color": [0, 0, 1, 1]},
    "Green": {"_Color": [0, 1, 0, 1]}, "Yellow": {"_Color": [1, 1, 0, 1]}, "Plain": {"_Color": [1, 1, 1, 1]}},
  "objects": [
    {"name": "NativeBridge", "components": {"Constant": )" + constantFields + R"(}},
    {"name": "Truck", "components": {"VehicleController": {"wheelSteering": true, "tiltSteering": true}}},
    {"name": "TruckBody", "components": {"MeshRenderer": {"materials": ["Plain", "Plain"]}}},
    {"name": "L1"}, {"name": "L2"}, {"name": "L3"}, {"name": "L4"},
    {"name": "L5"}, {"name": "L6"}, {"name": "L7"}, {"name": "L8"},
    )" + inactiveObjects("P", 24) + inactiveObjects("Teach", 5) + inactiveObjects("Extra", 7) + R"(
    {"name": "Drop", "active": false},
    {"name": "Select", "active": false},
    {"name": "Controls"},
    {"name": "WatchVideo", "active": false},
    {"name": "Timer", "children": [{"name": "Countdown", "components": {"Text": {}}}]},
    {"name": "TimeUp", "active": false},
    {"name": "Progress", "components": {"Text": {}}},
    {"name": "Kart"},
    {"name": "Pause", "active": false, "components": {"Animator": {}}},
    {"name": "Failed", "active": false},
    {"name": "Complete", "active": false, "children": [
      {"name": "Menu", "active": false}, {"name": "Retry", "active": false}, {"name": "Next", "active": false},
      {"name": "Three"}, {"name": "Close"}, {"name": "Reward", "components": {"Text": {}}}]},
    {"name": "Outcome", "components": {"missioncomplete": {
      "kartcanvas": "Kart", "menu": "Complete/Menu", "retry": "Complete/Retry", "nextLevel": "Complete/Next",
      "pausedialogs": "Pause", "faileddialogs": "Failed", "completedialogs": "Complete",
      "steeringwheel": "Truck", "three": "Complete/Three", "close": "Complete/Close",
      "rewardText": "Complete/Reward"}}},
    {"name": "Manager", "components": {
      "LevelManager": {)" + levels + pointFields() + R"(
        "levelTimeLimits": {"$table": "levels", "column": "timeLimit"},
        "levelFirstPoints": {"$table": "levels", "column": "firstPoint"},
        "selectcarcontrol": "Select", "txt": "Progress", "levelspoints": )" + listOf("P", 24) + R"(,
        "missionComplete": "Outcome", "text": "Timer/Countdown", "timeLeft": 99, "controls": "Truck",
        "lastpoint": "Drop", "gamecontrolls": "Controls", "watchvideo": "WatchVideo", "timer": "Timer",
        "timeupimg": "TimeUp", "truckBody": "TruckBody", "newMaterials": ["Red", "Blue"],
        "showroomPaints": ["Red", "Green", "Yellow", "Blue"],
        "teach": )" + listOf("Teach", 5) + R"(},
      "freemodepoints": {"lockimges": )" + listOf("Extra", 7) + R"(}}}
  ]})";
}

class GameplayWorld : public TestWorld {
 public:
  explicit GameplayWorld(const std::string& constantFields = R"({"isTest":false,"bReward":false})",
                         std::unique_ptr<Host> host = makeDesktopHost())
      : TestWorld(std::move(host)), constantFields_(constantFields) {}

  // Builds the scene with "levels" = level; nothing has started yet.
  void build(int level) {
    prefs().setInt("levels", level);
    load(gameplayScene(constantFields_));
  }
  // Builds and runs the first two frames: the manager has set up the level and
  // frozen the game on the steering choice.
  void startLevel(int level) {
    build(level);
    frames(2);
  }

  LevelManager& manager() { return *component<LevelManager>("Manager"); }
  missioncomplete& outcome() { return *component<missioncomplete>("Outcome"); }
  VehicleController& truck() { return *component<VehicleController>("Truck"); }
  Constant& bridge() { return *Constant::instance; }
  bool active(const std::string& name) { return object(name)->activeInHierarchy(); }
  void setActive(const std::string& name, bool on) { object(name)->setActive(on); }
  std::string progress() { return component<Text>("Progress")->text; }
  std::string countdown() { return object("Timer")->child("Countdown")->get<Text>()->text; }
  float timeScale() { return engine().time().timeScale(); }

 private:
  std::string constantFields_;
};

}  // namespace bd::test
