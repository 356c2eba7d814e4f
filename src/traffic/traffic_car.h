#pragma once
// A traffic car: drives a closed loop of waypoint objects at a fixed speed,
// turning smoothly towards the one it heads for, and halts for a while when
// the player's truck or another car touches it. Each arrival at its waypoint
// also enforces the current level's traffic: ten companion cars are switched
// on or off by the traffic table, and only when the level's traffic runs
// does the car go on to the next waypoint.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/physics.h"

namespace bd {

class waypoints : public Component {
  BD_COMPONENT(waypoints)
 public:
  static void describe(ClassBuilder<waypoints>& c);

  static constexpr int kLevels = 8;

  void start() override;
  void update() override;
  void onTriggerEnter(Object& other) override;
  void onTriggerExit(Object& other) override;

  // One frame of driving (true) or standing (false).
  void move(bool driving);
  void wheelRotate(Object& wheel);
  void movecars();

  float speed = 2.0f;
  int waypoint = 5;
  std::vector<ObjRef> target;
  std::vector<ObjRef> Wheelmesh;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  ObjRef temp;
  ObjRef car1, car2, car3, car4, car5, car7, car8, car9, car10, car11;
  // From tables/traffic.json, side by side: companion trafficCars[i] runs in
  // level trafficLevels[i]; a companion with no row for the level is off.
  std::vector<int> trafficLevels;
  std::vector<std::string> trafficCars;

  // Working state.
  bool isMov = false;

 private:
  Object* currentWaypoint() const;
  bool levelTrafficRuns() const;
  void populate(int level);
  void standFor(double seconds);
  Ref<Rigidbody> body_;  // found once: the car's speed goes to it every frame
};

}  // namespace bd
