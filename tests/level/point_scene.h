/*
 * Turns a PointRow into a JSON scene and loads it into a test world, so the same steps can be
 * played against different point classes. pointSceneJson builds the objects and wires them to each
 * other by name; PointWorld loads the result in its constructor and looks objects and components
 * up by name on each call. A test triggers a contact or calls press(), then advances the world's
 * frames or seconds itself. Taking intKeys before and after a step and comparing them with
 * changedKeys shows which stored integers the step changed.
 */
#pragma once
// A small gameplay scene around one collection point (or the drop-off): the
// truck, the driving camera and controls, the pick-up button, the outcome
// screen and the point's successor, so a point can be played step by step.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "level/collection_point.h"
#include "level/mission_complete.h"
#include "level/pickup_garbage.h"
#include "level/point_rows.h"
#include "level/trash_throw.h"
#include "platform/animation.h"
#include "support/test_world.h"

namespace bd::test {

using nlohmann::json;

struct PointSceneOptions {
  // False leaves the object out even where the row names one; a row without a name gets none
  // either way.
  bool withAnimationObject = true;  // the object named in the row, with "Take 001"
  // The drop-off tests set this to false so that the press is left for the drop-off.
  bool pointActive = true;
};

// The point under test is the object "Point"; its successor is "Next" (a
// point) or "DropOff" (the drop-off zone, also "Next"'s place in the chain).
inline json pointSceneJson(const PointRow& r, PointSceneOptions opt = {}) {
  // Fields that the point, the hub, the drop-off and the successor have in common. The values are
  // names of objects built below, so renaming an object means changing both places.
  json shared = {{"maincamera", "MainCamera"}, {"missioncontrolls", "Controls"}, {"fillimg", "Fill"},
                 {"steeringwheel", "Truck"},   {"pickupbtn", "PickupButton"},    {"missionComplete", "Outcome"},
                 {"levelcomplete", "LevelComplete"}};
  json point = shared;
  point["animationcamera"] = "Point/AnimationCamera";
  point["truck"] = "Point/TruckModel";
  point["collidercube"] = "Point/Cube";
  point["trashcan"] = "Point/Cans";
  // The point classes use different field names for their own object and for their successor, so
  // both names come from the row. "." refers to the component's own object, as it does for the
  // button's pickupbtn.
  point[r.ownRootField] = ".";
  point[r.successorField] = r.endsAtDropOff() ? "DropOff" : "Next";

  json objects = json::array();
  objects.push_back({{"name", "Bridge"}, {"components", {{"Constant", {{"isTest", true}}}}}});
  objects.push_back({{"name", "Truck"}, {"tag", "Player"}, {"components", {{"VehicleController", json::object()}}}});
  objects.push_back({{"name", "MainCamera"}, {"components", {{"Camera", json::object()}}}});
  objects.push_back({{"name", "Controls"}});
  objects.push_back({{"name", "Fill"}, {"active", false}, {"components", {{"Image", json::object()}}}});
  objects.push_back({{"name", "LevelComplete"}});
  // Both dialogs start inactive, so a test can tell the outcome by which one has become active.
  objects.push_back({{"name", "Outcome"},
                     {"components",
                      {{"missioncomplete",
                        {{"completedialogs", "Outcome/Complete"}, {"faileddialogs", "Outcome/Failed"},
                         {"steeringwheel", "Truck"}}}}},
                     {"children", {{{"name", "Complete"}, {"active", false}}, {{"name", "Failed"}, {"active", false}}}}});
  // The button reaches the truck and the controls through level 3's first point.
  const bool isHub = std::string(r.className) == "colliderscriptllevel3p222";
  // When the point under test is itself of the hub's class, the button is wired to it and no
  // second component of that class is built.
  if (!isHub) {
    json hub = shared;
    hub["point1"] = ".";
    objects.push_back({{"name", "Hub"}, {"active", false}, {"components", {{"colliderscriptllevel3p222", hub}}}});
  }
  // Starts inactive, so a test can see a contact bring it up.
  objects.push_back({{"name", "PickupButton"},
                     {"active", false},
                     {"components", {{"pickupgarbage", {{"pickupbtn", "."}, {"pickupanimation", isHub ? "Point" : "Hub"}}},
                                     {"Button", {{"onClick", {{{"call", "pickupgarbage.pickupanim"}}}}}}}}});
  objects.push_back({{"name", "Point"},
                     {"tag", r.tag},
                     {"active", opt.pointActive},
                     {"components", {{r.className, point}, {"Collider", {{"isTrigger", true}}}}},
                     {"children",
                      {{{"name", "AnimationCamera"}, {"active", false}, {"components", {{"Camera", json::object()}}}},
                       {{"name", "TruckModel"}, {"active", false}},
                       {{"name", "Cube"}},
                       {{"name", "Cans"}}}}});
  // The successor starts inactive in both branches; a test that plays the drop-off alone has to
  // switch it on first, as DropOffWorld does.
  if (r.endsAtDropOff()) {
    json drop = shared;
    drop["lastpoint"] = ".";
    drop["animationcamera"] = "DropOff/AnimationCamera";
    drop["truck"] = "DropOff/TruckModel";
    drop["collidercube"] = "DropOff/Cube";
    objects.push_back({{"name", "DropOff"},
                       {"tag", "levelend"},
                       {"active", false},
                       {"components", {{"trashthrow", drop}, {"Animator", json::object()}}},
                       {"children",
                        {{{"name", "AnimationCamera"}, {"active", false}},
                         {{"name", "TruckModel"}, {"active", false}},
                         {{"name", "Cube"}}}}});
  } else {
    // A row that does not end at the drop-off must name a successor class that has a row of its
    // own, because the result is dereferenced at once.
    const PointRow& n = *findPointRow(r.successorClass);
    json next = shared;
    next[n.ownRootField] = ".";
    objects.push_back({{"name", "Next"}, {"active", false}, {"components", {{n.className, next}}}});
  }
  if (r.animationObject && opt.withAnimationObject) {
    objects.push_back({{"name", r.animationObject},
                       {"components", {{"Animation", {{"clips", {"Take 001"}}, {"lengths", {10.0}}}}}}});
  }
  return {{"objects", objects}};
}

// Every store key and its int value, for before/after comparisons.
inline std::map<std::string, int> intKeys(const PrefStore& prefs) {
  std::map<std::string, int> out;
  for (const auto& [key, value] : prefs.snapshot()) {
    // Strings are skipped, so a comparison says nothing about them.
    if (!value.isString) out[key] = value.i;
  }
  return out;
}

// The keys whose value differs between two snapshots (absent reads 0), with their new value.
inline std::map<std::string, int> changedKeys(const std::map<std::string, int>& before,
                                              const std::map<std::string, int>& after) {
  // For example, {coin: 5} before and {coin: 8, done: 1} after give {coin: 8, done: 1}.
  std::map<std::string, int> out;
  for (const auto& [key, value] : after) {
    auto it = before.find(key);
    if (it == before.end() || it->second != value) out[key] = value;
  }
  return out;
}

class PointWorld {
 public:
  explicit PointWorld(const PointRow& r, PointSceneOptions opt = {}) : row(r) {
    w.load(pointSceneJson(r, opt).dump());
  }
  TestWorld w;
  // Only a reference is kept, so the row passed in must outlive this object.
  const PointRow& row;

  CollectionPoint* point() { return w.component<CollectionPoint>("Point"); }
  // An object by name, or by "Parent/Child" path.
  Object* obj(const std::string& path) {
    // For "DropOff/TruckModel" the slash is at 7: "DropOff" is looked up in the world, then
    // "TruckModel" among its children, and the missing next slash ends the loop. Without a slash
    // the whole string is the name. A part that is not found ends the walk with null.
    size_t slash = path.find('/');
    Object* at = w.object(path.substr(0, slash));
    while (at && slash != std::string::npos) {
      size_t next = path.find('/', slash + 1);
      at = at->child(path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1));
      slash = next;
    }
    return at;
  }
  // A missing object also reads as inactive, so a false result does not prove that the name
  // exists.
  bool active(const std::string& name) {
    Object* o = obj(name);
    return o && o->activeInHierarchy();
  }
  VehicleController* truck() { return w.component<VehicleController>("Truck"); }
  pickupgarbage* button() { return w.component<pickupgarbage>("PickupButton"); }
  missioncomplete* outcome() { return w.component<missioncomplete>("Outcome"); }
  // Calls the handler directly, so a test can press without a contact having shown the button.
  void press() { button()->pickupanim(); }
};

}  // namespace bd::test
