// The same seed and the same inputs give the same game: a minute of the bot
// driving level 2 through traffic ends with the truck in exactly the same place.
#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "platform/engine.h"
#include "platform/vehicle.h"

namespace bd {
namespace {

glm::vec3 truckAfterAMinute(uint64_t seed) {
  AppSetup setup;
  setup.assetRoot = BINDAY_ASSET_DIR;
  setup.quiet = true;
  setup.seed = seed;
  GameApp app(setup);
  app.prefs().setInt("levels", 2);
  app.prefs().setInt("load", 1);
  EXPECT_TRUE(app.launch());
  AutoDriver::attach(app.engine())->report = [](const std::string&) {};
  for (int i = 0; i < 60 * (8 + 60); ++i) app.frame(1.0 / 60.0);  // the loading screen, then a minute of play
  auto* truck = app.engine().findFirst<VehicleController>();
  EXPECT_NE(truck, nullptr);
  return truck ? truck->transform().position() : glm::vec3(0.0f);
}

TEST(Determinism, TheSameSeedAndInputsPutTheTruckInTheSamePlaceAfterAMinute) {
  const glm::vec3 first = truckAfterAMinute(1);
  const glm::vec3 second = truckAfterAMinute(1);
  EXPECT_EQ(first.x, second.x);
  EXPECT_EQ(first.y, second.y);
  EXPECT_EQ(first.z, second.z);
  EXPECT_GT(glm::length(first - glm::vec3(2, 0, 0)), 20.0f) << "the truck has driven off from its start";
}

}  // namespace
}  // namespace bd
