#pragma once
// A driver that plays a level as a player would: it takes the steering
// choice, clicks through level 1's pages, follows the road graph to the
// guide's current goal through the truck's autopilot inputs, pulls into the
// goal's bay and stops on the place its pick-up film's truck stands, presses
// the pick-up button, waits for control to come back, and
// takes the complete panel's close button. It lives on an object kept across
// loads and does nothing outside the gameplay scene.
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/vehicle.h"
#include "traffic/road_graph.h"
#include "traffic/route_follower.h"

namespace bd {

class LevelManager;

class AutoDriver : public Component {
  BD_COMPONENT(AutoDriver)
 public:
  enum class Outcome { Playing, Won, Lost, Stuck };

  static void describe(ClassBuilder<AutoDriver>& c);
  void start() override;
  void update() override;

  // Adds a driver to the running game (on its own object, kept across loads).
  static AutoDriver* attach(Engine& engine);

  bool driving = true;
  Outcome outcome = Outcome::Playing;
  int pointsReached = 0;
  // Where the progress lines go; the developer log when unset.
  std::function<void(const std::string&)> report;
  // Game seconds without getting nearer the goal or reaching a point before it gives up.
  float stuckAfter = 60.0f;

 private:
  bool handlePanels(LevelManager& level);
  void drive(LevelManager& level, VehicleController& truck);
  void plan(glm::vec3 from, glm::vec3 goal);
  void pullIntoBay(std::vector<glm::vec3>& line);
  bool stoppedInBay(glm::vec3 here) const;
  bool trafficAhead(const VehicleController& truck) const;
  void say(const std::string& line);
  void finish(Outcome o, int level);

  RoadGraph graph_;
  bool graphLoaded_ = false;
  RoutePath route_;
  glm::vec3 plannedGoal_{1e9f};
  // The goal's bay, when it has one: the spot to stop on and the line the bay
  // runs along; the route ends on the spot at stopAlong_ (and runs on past
  // it only to aim the wheels straight).
  bool hasBay_ = false;
  glm::vec3 baySpot_{0.0f};
  glm::vec3 bayAxis_{0.0f, 0.0f, 1.0f};
  float stopAlong_ = 0.0f;
  bool arrived_ = false;
  float bestDistance_ = 1e30f;
  float sinceProgress_ = 0.0f;
  float unscaledIdle_ = 0.0f;
  bool waitingForControl_ = false;
  float blockedFor_ = 0.0f;
  float panelShownFor_ = 0.0f;
  float waitedBehind_ = 0.0f;
  float clearFor_ = 0.0f;
  float passingFor_ = 0.0f;
  float reverseFor_ = 0.0f;
  float reverseSteer_ = 0.0f;
  float trafficScan_ = 0.0f;
  std::vector<ObjRef> traffic_;
  SpeedPlan speeds_;
};

}  // namespace bd
