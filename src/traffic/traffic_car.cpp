/*
 * Steers a car around its waypoints frame by frame, while trigger contacts decide where it heads
 * and whether it moves. The two sides meet only in the fields waypoint and isMov: contacts change
 * them, and the next update acts on them. start has to come first, since it brings the index into
 * range and finds the body that move drives. The level and its traffic switch are read from the
 * preferences again at each waypoint touch.
 */
#include "traffic/traffic_car.h"

#include <string>

#include "platform/physics.h"
#include "platform/time.h"
#include "platform/prefs.h"
#include "core/keys.h"

namespace bd {

namespace {
// The companion fields, by the names the traffic table uses.
struct Companion {
  const char* name;
  ObjRef waypoints::*field;
};
// Both describe and populate walk this table, so the names accepted in trafficCars are the very
// ones populate compares with. There is no car6.
constexpr Companion kCompanions[] = {
    {"car1", &waypoints::car1}, {"car2", &waypoints::car2}, {"car3", &waypoints::car3},
    {"car4", &waypoints::car4}, {"car5", &waypoints::car5}, {"car7", &waypoints::car7},
    {"car8", &waypoints::car8}, {"car9", &waypoints::car9}, {"car10", &waypoints::car10},
    {"car11", &waypoints::car11},
};
// How long a car stands after a knock, and after the truck drives away from it.
constexpr double kStopAfterContact = 6.0;
constexpr double kStopAfterPlayerLeaves = 4.0;
}  // namespace

void waypoints::describe(ClassBuilder<waypoints>& c) {
  c.field("speed", &waypoints::speed);
  c.field("waypoint", &waypoints::waypoint);
  c.field("target", &waypoints::target);
  c.field("Wheelmesh", &waypoints::Wheelmesh);
  c.field("rotation", &waypoints::rotation);
  c.field("temp", &waypoints::temp);
  std::vector<std::string> names;
  for (const Companion& companion : kCompanions) {
    c.field(companion.name, companion.field);
    names.push_back(companion.name);
  }
  c.field("trafficLevels", &waypoints::trafficLevels).notEmpty().atLeast(1).atMost(kLevels);
  c.field("trafficCars", &waypoints::trafficCars).notEmpty().oneOf(std::move(names));
  c.op("movecars", &waypoints::movecars);
}
BD_REGISTER(waypoints)

void waypoints::start() {
  // A start index past the end of a short loop would leave the car without a
  // waypoint for good; it starts from the first one instead.
  if (waypoint < 0 || waypoint >= static_cast<int>(target.size())) waypoint = 0;
  isMov = true;
  body_ = Ref<Rigidbody>(object().get<Rigidbody>());
}

void waypoints::update() {
  // move reads temp and not the index, so it has to be refreshed first.
  temp = currentWaypoint();
  move(isMov);
}

void waypoints::move(bool driving) {
  Rigidbody* body = body_.get();
  if (!driving || !temp) {
    if (body) body->velocity = transform().forward() * 0.0f;
    return;
  }
  glm::vec3 direction = temp->transform().position() - transform().position();
  // A car exactly on its waypoint has no direction to look in and keeps its rotation.
  if (glm::dot(direction, direction) > 1e-12f) {
    rotation = lookRotation(direction);
    float dt = time().deltaTime();
    // The share of the remaining turn made this frame: 1/30 at 60 frames a second. The clamp stops
    // slerp from overshooting on frames longer than half a second.
    float t = glm::clamp(dt + dt, 0.0f, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), rotation, t));
  }
  // The car moves along its own nose, not straight at the waypoint, so it drives a curve while it
  // turns.
  if (body) body->velocity = transform().forward() * speed;
  for (const ObjRef& wheel : Wheelmesh) {
    if (wheel) wheelRotate(*wheel);
  }
}

void waypoints::wheelRotate(Object& wheel) {
  static const glm::quat kTurn = eulerDegrees(glm::vec3(-10.0f, 0.0f, 0.0f));
  Transform& t = wheel.transform();
  t.setLocalRotation(t.localRotation() * kTurn);
}

void waypoints::movecars() { isMov = true; }

void waypoints::onTriggerEnter(Object& other) {
  if (&other == currentWaypoint()) {
    if (!levelTrafficRuns()) return;  // tried again only on the next touch
    populate(prefs().getInt(keys::kLevels));
    // The last waypoint leads back to the first: with 4 targets, 2 goes to 3 and 3 to 0.
    waypoint = waypoint + 1 == static_cast<int>(target.size()) ? 0 : waypoint + 1;
    if (Object* next = currentWaypoint()) next->setActive(true);
    return;
  }
  if (other.compareTag("Player") || other.compareTag("Traffic")) standFor(kStopAfterContact);
}

void waypoints::onTriggerExit(Object& other) {
  if (other.compareTag("Player")) standFor(kStopAfterPlayerLeaves);
}

Object* waypoints::currentWaypoint() const {
  // An empty list ends here too; the null makes move stand the car still and matches no touched
  // object.
  if (waypoint < 0 || waypoint >= static_cast<int>(target.size())) return nullptr;
  return target[waypoint].get();
}

bool waypoints::levelTrafficRuns() const {
  int level = prefs().getInt(keys::kLevels);
  return level >= 1 && level <= kLevels && prefs().getInt(keys::levelCars(level)) == 1;
}

void waypoints::populate(int level) {
  for (const Companion& companion : kCompanions) {
    Object* car = (this->*companion.field).get();
    if (!car) continue;
    bool runs = false;
    // Rows (2, car1), (2, car4), (3, car1) switch on car1 and car4 in level 2 but only car1 in
    // level 3. Entries without a partner in the other list are ignored.
    for (size_t i = 0; i < trafficLevels.size() && i < trafficCars.size(); ++i) {
      runs = runs || (trafficLevels[i] == level && trafficCars[i] == companion.name);
    }
    car->setActive(runs);
  }
}

void waypoints::standFor(double seconds) {
  isMov = false;
  invoke(&waypoints::movecars, seconds);
}

}  // namespace bd
