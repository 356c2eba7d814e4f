#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "level/level_manager.h"
#include "level/look_at_behaviour.h"
#include "level/mission_complete.h"
#include "level/pickup_stage.h"
#include "level/scene_objects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "traffic/patrol_walker.h"
#include "traffic/pedestrian.h"
#include "core/keys.h"

namespace bd {

namespace {

constexpr const char* kRoads = "tables/roads.json";
// Lanes keep right: the truck drives this far right of a road's centre line.
constexpr float kLaneOffset = 2.0f;
constexpr float kWheelbase = 4.5f;
// Traffic and people closer than this ahead, inside the truck's width and a margin, is braked for.
constexpr float kTrafficRange = 12.0f;
constexpr float kTrafficHalfWidth = 2.2f;
// Game seconds behind a car that does not move on before passing it, and the pass.
constexpr float kPatience = 4.0f;
constexpr float kPassingTime = 5.0f;
constexpr float kPassingShift = 4.0f;
constexpr float kClearAgain = 3.0f;
// Wall seconds a panel is shown before the driver presses its button.
constexpr float kReadingTime = 0.5f;
// Into a bay: the truck runs straight along the bay's line for kStraightIn
// before the spot (kStraightInAcross for a bay across the road), and leaves
// its lane at least kLeaveLane before that, more the further the bay lies
// from the lane, so that it swings in rather than cutting across the kerb;
// past the spot the line runs on only to aim the wheels.
constexpr float kStraightIn = 9.0f;
constexpr float kStraightInAcross = 6.0f;
constexpr float kLeaveLane = 8.0f;
constexpr float kAimPastSpot = 20.0f;
// Farther than this from the road's centre line the truck is off it, and
// rejoins the road this far on.
constexpr float kOffRoad = 5.0f;
constexpr float kRejoinAfter = 10.0f;
// Stopped this close to the spot, the truck stands in the bay.
constexpr float kOnSpot = 0.3f;

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }
float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(flat(a) - flat(b)); }

// Brakes to a stop; at a standstill the brake pedal would reverse.
void holdStill(VehicleController& truck) {
  truck.throttle = 0.0f;
  truck.brake = truck.speed() > 0.3f ? 1.0f : 0.0f;
  truck.steer = 0.0f;
}

bool clickIfShown(const ObjRef& ref) {
  if (!isActive(ref)) return false;
  if (auto* b = ref->get<Button>()) {
    b->click();
    return true;
  }
  return false;
}

const EnumInfo& outcomeEnum() {
  static const EnumInfo& info = EnumRegistry::instance().add({"AutoplayOutcome", {"Playing", "Won", "Lost", "Stuck"}});
  return info;
}

}  // namespace

void AutoDriver::describe(ClassBuilder<AutoDriver>& c) {
  c.enumField("outcome", &AutoDriver::outcome, outcomeEnum());
  c.field("driving", &AutoDriver::driving);
  c.field("pointsReached", &AutoDriver::pointsReached);
  c.field("stuckAfter", &AutoDriver::stuckAfter);
}
BD_REGISTER(AutoDriver)

AutoDriver* AutoDriver::attach(Engine& engine) {
  Object* o = engine.createObject("AutoDriver");
  engine.keepAcrossLoads(o);
  return o->addComponent<AutoDriver>();
}

void AutoDriver::start() {
  if (auto text = resources().loadText(kRoads)) {
    try {
      graph_ = RoadGraph::parse(*text);
      graphLoaded_ = true;
    } catch (const std::exception& e) {  // a RoadGraphError, or a value of the wrong type
      log().write(std::string("autoplay: ") + kRoads + ": " + e.what());
    }
  }
}

void AutoDriver::say(const std::string& line) {
  if (report) {
    report(line);
  } else {
    log().write(line);
  }
}

void AutoDriver::finish(Outcome o, int level) {
  if (outcome != Outcome::Playing) return;
  outcome = o;
  const char* word = o == Outcome::Won ? "won" : o == Outcome::Lost ? "lost" : "stuck";
  say("autoplay: level " + std::to_string(level) + " " + word);
}

void AutoDriver::update() {
  if (!driving || outcome != Outcome::Playing) return;
  LevelManager* level = LevelManager::Instance();
  // A scene that never reaches the level, or a panel waiting with the game
  // frozen, would hold the run for ever.
  unscaledIdle_ += time().unscaledDeltaTime();
  if (unscaledIdle_ > 10.0f * stuckAfter) {
    return finish(Outcome::Stuck, level ? level->levelcount : prefs().getInt(keys::kLevels));
  }
  if (!level) return;
  VehicleController* truck = level->controls.get();
  if (!truck) return;
  truck->autopilot = true;
  holdStill(*truck);
  if (handlePanels(*level)) return;
  if (outcome != Outcome::Playing) return;

  sinceProgress_ += time().deltaTime();
  if (sinceProgress_ > stuckAfter) return finish(Outcome::Stuck, level->levelcount);
  drive(*level, *truck);
}

bool AutoDriver::handlePanels(LevelManager& level) {
  const int n = level.levelcount;
  if (missioncomplete* mc = level.missionComplete.get()) {
    if (isActive(mc->completedialogs)) {
      // The triple reward is declined, as a player in a hurry would.
      clickIfShown(mc->close);
      finish(Outcome::Won, n);
      return true;
    }
    if (isActive(mc->faileddialogs)) {
      finish(Outcome::Lost, n);
      return true;
    }
  }
  if (level.timeLeft < 0.0f || isActive(level.watchvideo) || isActive(level.timeupimg)) {
    finish(Outcome::Lost, n);
    return true;
  }
  // A player reads a panel before pressing its button.
  auto readFirst = [this] {
    panelShownFor_ += time().unscaledDeltaTime();
    if (panelShownFor_ < kReadingTime) return false;
    panelShownFor_ = 0.0f;
    return true;
  };
  if (isActive(level.selectcarcontrol)) {
    if (readFirst()) level.steering();
    return true;
  }
  // Level 1's pages, each closed by its own button's operation.
  for (size_t i = 0; i < level.teach.size() && i < 5; ++i) {
    if (!isActive(level.teach[i])) continue;
    if (!readFirst()) return true;
    switch (i) {
      case 0:
      case 1: level.showTeach2(); break;
      case 2: level.showTeach3(); break;
      case 3: level.overTeach(); break;
      default: level.overJieShao(); break;
    }
    return true;
  }

  VehicleController* truck = level.controls.get();
  Object* pickup = engine().find("PickupButton");
  if (waitingForControl_) {
    if (!pickup && truck && isActive(truck->controlsGroup)) {
      waitingForControl_ = false;
      plannedGoal_ = glm::vec3(1e9f);
      bestDistance_ = 1e30f;
      sinceProgress_ = 0.0f;
    }
    return true;
  }
  if (pickup && pickup->activeInHierarchy()) {
    // In the zone: on into the bay, stop on the spot, then press, standing
    // a moment first as a player would with the button just up.
    if (truck && !arrived_) {
      if (!stoppedInBay(truck->transform().position())) return false;
      arrived_ = true;
    }
    if (truck && std::abs(truck->speedKmh) > 2.0f) return true;
    if (!readFirst()) return true;
    if (auto* b = pickup->get<Button>(); b && b->interactable) {
      b->click();
      waitingForControl_ = true;
      ++pointsReached;
      unscaledIdle_ = 0.0f;
      say("autoplay: level " + std::to_string(n) + " point " + std::to_string(pointsReached) + " reached, " +
          std::to_string(static_cast<long long>(std::floor(level.timeLeft))) + " s left");
    }
    return true;
  }
  return false;
}

void AutoDriver::plan(glm::vec3 from, glm::vec3 goal) {
  plannedGoal_ = goal;
  std::vector<glm::vec3> nodes;
  if (graphLoaded_) {
    for (int i : graph_.route(from, goal)) nodes.push_back(graph_.nodes()[static_cast<size_t>(i)].position);
  }
  // Already between the first two nodes: heading back to the first is a detour.
  auto between = [](glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    glm::vec2 ab = flat(b) - flat(a);
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? glm::dot(flat(p) - flat(a), ab) / len2 : -1.0f;
    return t > 0.0f && t < 1.0f;
  };
  if (nodes.size() >= 2 && between(from, nodes[0], nodes[1])) {
    // Standing off the road, in a bay: back onto the road a little way on,
    // rather than straight across the pavement and whatever stands on it.
    const glm::vec2 a = flat(nodes[0]), road = flat(nodes[1]) - a;
    const float t = glm::dot(flat(from) - a, road) / glm::dot(road, road);
    const glm::vec3 rejoin = glm::mix(nodes[0], nodes[1], std::min(t + kRejoinAfter / glm::length(road), 0.9f));
    const bool offRoad = glm::length(a + road * t - flat(from)) > kOffRoad;
    nodes.erase(nodes.begin());
    if (offRoad) nodes.insert(nodes.begin(), rejoin);
  }
  if (nodes.size() >= 2 && between(goal, nodes[nodes.size() - 2], nodes.back())) nodes.pop_back();

  std::vector<glm::vec3> line{from};
  for (size_t i = 0; i < nodes.size(); ++i) {
    glm::vec3 prev = i == 0 ? from : nodes[i - 1];
    glm::vec3 next = i + 1 < nodes.size() ? nodes[i + 1] : goal;
    glm::vec2 in = flat(nodes[i]) - flat(prev), out = flat(next) - flat(nodes[i]);
    glm::vec2 dir = glm::length(in) > 1e-3f ? glm::normalize(in) : glm::vec2(0.0f);
    if (glm::length(out) > 1e-3f) dir += glm::normalize(out);
    glm::vec3 p = nodes[i];
    if (glm::length(dir) > 1e-3f) {
      dir = glm::normalize(dir);
      glm::vec2 right(dir.y, -dir.x);
      p += glm::vec3(right.x, 0.0f, right.y) * kLaneOffset;
    }
    line.push_back(p);
  }
  arrived_ = false;
  if (!hasBay_) {
    line.push_back(goal);
    route_ = RoutePath(std::move(line));
    return;
  }
  pullIntoBay(line);
  route_ = RoutePath(std::move(line));
  stopAlong_ = route_.progressAt(baySpot_);
}

void AutoDriver::pullIntoBay(std::vector<glm::vec3>& line) {
  // Into the bay the way the road beside it is driven; when the road ends
  // across the bay's line, the way from the road's end into it.
  const glm::vec2 axis = glm::normalize(flat(bayAxis_));
  const glm::vec2 spot = flat(baySpot_);
  const glm::vec2 lastLeg = line.size() >= 2 ? flat(line.back()) - flat(line[line.size() - 2]) : glm::vec2(0.0f);
  float way = glm::dot(spot - flat(line.back()), axis);
  if (glm::length(lastLeg) > 1.0f && std::abs(glm::dot(glm::normalize(lastLeg), axis)) > 0.7f) {
    way = glm::dot(lastLeg, axis);
  }
  const glm::vec2 ahead = way < 0.0f ? -axis : axis;
  // A bay across the road is swung into from the far lane, through its open
  // side rather than past the end of it, where the pavement has its houses.
  const float toTheRight = glm::dot(spot - flat(line.back()), glm::vec2(ahead.y, -ahead.x));
  const glm::vec2 entry = spot - ahead * (toTheRight < -2.0f * kLaneOffset ? kStraightInAcross : kStraightIn);
  auto before = [&](glm::vec3 p) { return glm::dot(entry - flat(p), ahead); };

  // The road at and past the entry is not driven: the truck turns off its
  // lane toward the entry `leave` before it.
  glm::vec3 dropped(0.0f);
  bool droppedAny = false;
  while (line.size() > 1 && before(line.back()) < 1.0f) {
    dropped = line.back();
    droppedAny = true;
    line.pop_back();
  }
  const glm::vec3 kept = line.back();
  const float sideways = std::abs(glm::dot(flat(kept) - spot, glm::vec2(ahead.y, -ahead.x)));
  const float leave = std::max(kLeaveLane, 1.5f * sideways);
  if (droppedAny && before(kept) > leave) {
    const float t = (before(kept) - leave) / (before(kept) - before(dropped));
    line.push_back(glm::mix(kept, dropped, t));
  }
  const float height = baySpot_.y;
  line.push_back(glm::vec3(entry.x, height, entry.y));
  line.push_back(baySpot_);
  const glm::vec2 past = spot + ahead * kAimPastSpot;
  line.push_back(glm::vec3(past.x, height, past.y));
}

bool AutoDriver::stoppedInBay(glm::vec3 here) const {
  return !hasBay_ || route_.progressAt(here) >= stopAlong_ - kOnSpot;
}

bool AutoDriver::trafficAhead(const VehicleController& truck) const {
  const Transform& t = truck.transform();
  glm::vec2 f = flat(t.forward());
  if (glm::length(f) < 1e-3f) return false;
  f = glm::normalize(f);
  glm::vec2 right(f.y, -f.x);
  for (const ObjRef& car : traffic_) {
    if (!isActive(car)) continue;
    glm::vec2 d = flat(car->transform().position()) - flat(t.position());
    float ahead = glm::dot(d, f);
    if (ahead > 0.0f && ahead < kTrafficRange && std::abs(glm::dot(d, right)) < kTrafficHalfWidth) return true;
  }
  return false;
}

void AutoDriver::drive(LevelManager& level, VehicleController& truck) {
  const auto& guides = engine().componentsOf(LookAtBehaviour::staticClass());
  auto* guide = guides.empty() ? nullptr : static_cast<LookAtBehaviour*>(guides.front());
  ObjRef target = guide ? guide->currentTarget() : ObjRef();
  if (!target) return;
  const float dt = time().deltaTime();
  const glm::vec3 here = truck.transform().position();
  const glm::vec3 goal = target->transform().position();
  if (flatDistance(goal, plannedGoal_) > 1.0f) {
    // A goal with a pick-up film has its bay: the truck stops where the
    // film's truck stands.
    const Object* zone = target->parent();
    const PickupStage* stage = zone ? zone->get<PickupStage>() : nullptr;
    hasBay_ = stage && stage->stage;
    if (hasBay_) {
      const PickupStage::Spot spot = stage->filmSpot();
      baySpot_ = spot.position;
      bayAxis_ = spot.forward;
    }
    plan(here, goal);
    bestDistance_ = 1e30f;
    sinceProgress_ = 0.0f;
  }

  // Progress: the road still to drive shrinks.
  const float along = route_.progressAt(here);
  const float left = (hasBay_ ? stopAlong_ : route_.length()) - along;
  if (left < bestDistance_ - 1.0f) {
    bestDistance_ = left;
    sinceProgress_ = 0.0f;
  }

  if ((trafficScan_ -= dt) <= 0.0f) {
    trafficScan_ = 1.0f;
    traffic_.clear();
    for (Object* o : engine().allObjects()) {
      if (o->compareTag("Traffic")) traffic_.emplace_back(o);
    }
    // People crossing or walking the road are braked for like cars.
    for (const ClassInfo* walkers : {&waypointstraffic::staticClass(), &WayPoint::staticClass()}) {
      for (Component* walker : engine().componentsOf(*walkers)) traffic_.emplace_back(&walker->object());
    }
  }

  const float speed = truck.speed();
  if (reverseFor_ > 0.0f) {
    // Backing off whatever holds the truck, wheels turned the other way.
    reverseFor_ -= dt;
    truck.brake = 1.0f;
    truck.steer = reverseSteer_;
    return;
  }

  const float lookahead = std::clamp(4.0f + 0.8f * std::abs(speed), 5.0f, 14.0f);
  glm::vec3 aim = route_.pointAt(along + lookahead);
  if (passingFor_ > 0.0f) {
    // Round a car that does not move on: the lane to the left for a while.
    passingFor_ -= dt;
    glm::vec3 ahead = route_.pointAt(along + lookahead + 1.0f) - aim;
    glm::vec2 dir = glm::length(flat(ahead)) > 1e-3f ? glm::normalize(flat(ahead)) : glm::vec2(0.0f);
    aim += glm::vec3(-dir.y, 0.0f, dir.x) * kPassingShift;
  }
  const float limit = glm::mix(truck.maxSteerAngle, truck.minSteerAngle,
                               std::clamp(std::abs(speed) / std::max(truck.topSpeed, 1.0f), 0.0f, 1.0f));
  truck.steer = purePursuitSteer(here, truck.transform().forward(), aim, kWheelbase, limit);

  RoutePath::Corner corner = route_.nextCorner(along);
  float wanted = speeds_.target(corner.distance, corner.turnDegrees > 0.0f, left);
  // Facing away from the aim: crawl round.
  if (std::abs(truck.steer) > 0.95f) wanted = std::min(wanted, speeds_.turnSpeed);
  // Near the end the zone is close: creep in rather than stop short of it.
  wanted = std::max(wanted, left > 1.0f ? 1.5f : 0.0f);
  if (passingFor_ <= 0.0f && trafficAhead(truck)) {
    wanted = 0.0f;
    waitedBehind_ += dt;
    if (waitedBehind_ > kPatience) {
      waitedBehind_ = 0.0f;
      passingFor_ = kPassingTime;
    }
    clearFor_ = 0.0f;
  } else if ((clearFor_ += dt) > kClearAgain) {
    // A car that only weaves out of the way for a moment still holds the truck up.
    waitedBehind_ = 0.0f;
  }

  truck.throttle = 0.0f;
  truck.brake = 0.0f;
  if (wanted <= 0.0f) {
    truck.brake = speed > 0.3f ? 1.0f : 0.0f;
  } else if (speed < -0.3f) {
    truck.brake = 0.0f;
    truck.throttle = 1.0f;
  } else if (speed < wanted - 0.5f) {
    truck.throttle = std::clamp((wanted - speed) / 2.0f, 0.3f, 1.0f);
  } else if (speed > wanted + 0.5f) {
    truck.brake = std::clamp((speed - wanted) / 3.0f, 0.2f, 1.0f);
  }

  // Pressing on without moving: something is in the way.
  if (truck.throttle > 0.0f && std::abs(speed) < 0.3f) {
    blockedFor_ += dt;
  } else {
    blockedFor_ = 0.0f;
  }
  if (blockedFor_ > 2.0f) {
    blockedFor_ = 0.0f;
    reverseFor_ = 2.0f;
    reverseSteer_ = truck.steer >= 0.0f ? -1.0f : 1.0f;
  }
  (void)level;
}

}  // namespace bd
