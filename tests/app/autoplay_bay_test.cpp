// The bot takes each pick-up standing in the goal's bay, as the film's truck
// will stand: at the press, on every point of the eight levels and at the
// drop-off, the truck's length lies between the bay's back and stop lines,
// its middle between the side lines, and it points along them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "level/level_manager.h"
#include "level/look_at_behaviour.h"
#include "platform/engine.h"
#include "platform/vehicle.h"

namespace bd {
namespace {

constexpr float kHalfTruck = 3.5f;
constexpr float kMostAskew = 15.0f;  // degrees off the bay's line

// The bay's lines in its zone's frame: across (x) and along (z).
struct Bay {
  float left = NAN, right = NAN, back = NAN, front = NAN;
};

Bay bayOf(const Object& zone) {
  const Object* marks = zone.child("Cube");
  auto line = [&](const char* name) {
    const Object* o = marks ? marks->child(name) : nullptr;
    return o ? marks->transform().localPosition() + o->transform().localPosition() : glm::vec3(NAN);
  };
  return {line("BayLeft").x, line("BayRight").x, line("BayBack").z, line("StopLine").z};
}

// Where the truck stands in the bay of the guide's goal, as one line of a failure.
std::string standing(Engine& engine, int level, int point) {
  const auto& guides = engine.componentsOf(LookAtBehaviour::staticClass());
  const ObjRef target = guides.empty() ? ObjRef() : static_cast<LookAtBehaviour*>(guides.front())->currentTarget();
  const Object* zone = target ? target->parent() : nullptr;
  const VehicleController* truck = LevelManager::Instance() ? LevelManager::Instance()->controls.get() : nullptr;
  const std::string at = "level " + std::to_string(level) + " point " + std::to_string(point);
  if (!zone || !truck) return at + ": no goal or no truck";
  const Bay bay = bayOf(*zone);
  const glm::mat4 toZone = zone->transform().worldToLocal();
  const glm::vec3 middle(toZone * glm::vec4(truck->transform().position(), 1.0f));
  const glm::vec3 facing(toZone * glm::vec4(truck->transform().forward(), 0.0f));
  const float askew = glm::degrees(std::atan2(std::abs(facing.x), std::abs(facing.z)));
  const bool inside = middle.x > bay.left && middle.x < bay.right && middle.z - kHalfTruck > bay.back &&
                      middle.z + kHalfTruck < bay.front && askew < kMostAskew;
  if (inside) return "";
  return at + " (" + zone->name() + "): the truck's middle at " + std::to_string(middle.x) + ", " +
         std::to_string(middle.z) + ", " + std::to_string(askew) + " degrees askew; the bay runs " +
         std::to_string(bay.left) + ".." + std::to_string(bay.right) + " across and " + std::to_string(bay.back) +
         ".." + std::to_string(bay.front) + " along";
}

TEST(AutoplayBays, EveryPickUpIsTakenStandingInTheBay) {
  for (int level = 1; level <= 8; ++level) {
    AppSetup setup;
    setup.assetRoot = BINDAY_ASSET_DIR;
    setup.quiet = true;
    GameApp app(setup);
    chooseLevel(app.prefs(), level);
    app.prefs().setInt("load", 1);
    ASSERT_TRUE(app.launch()) << app.failure();
    AutoDriver* bot = AutoDriver::attach(app.engine());
    int presses = 0;
    // A progress line is said in the frame the button is pressed, before the truck moves on.
    bot->report = [&](const std::string& line) {
      if (line.find(" reached") == std::string::npos) return;
      ++presses;
      const std::string fault = standing(app.engine(), level, presses);
      EXPECT_TRUE(fault.empty()) << fault;
    };
    for (long frame = 0; frame < 60L * 400 && bot->outcome == AutoDriver::Outcome::Playing; ++frame) {
      app.frame(1.0 / 60.0);
    }
    EXPECT_EQ(bot->outcome, AutoDriver::Outcome::Won) << "level " << level;
    EXPECT_GE(presses, 2) << "level " << level << ": a point and the drop-off at least";
  }
}

}  // namespace
}  // namespace bd
