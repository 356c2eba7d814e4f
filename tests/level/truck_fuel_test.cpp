/*
 * Runs one fuel gauge in a small scene and checks how its fill drains, when the low-fuel alert
 * comes up and how the alert pauses the game. FuelWorld builds the scene with a chosen starting
 * fill and reads the result back from the image, the alert object and the log. The isdead flag is
 * static, so it outlives a single component; the last tests check that clearing it stops the drain
 * and that engine shutdown clears it.
 */
#include "level/truck_fuel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The gauge's image sits below the component, as on the overlay.
class FuelWorld : public test::TestWorld {
 public:
  explicit FuelWorld(float fill) {
    load(R"({"objects":[
      {"name":"Alert","active":false},
      {"name":"Fuel","components":{"truckFuell":{"alertFuel":"Alert"}},
       "children":[{"name":"Gauge","components":{"Image":{"fillAmount":)" + std::to_string(fill) + R"(}}}]}]})");
  }
  float fill() { return object("Fuel")->child("Gauge")->get<Image>()->fillAmount(); }
  bool alerted() { return object("Alert")->activeSelf(); }
  long alerts() {
    auto lines = log().lines();
    return std::count(lines.begin(), lines.end(), "fuel is lowwwwwwwwwwwwwwwwwww");
  }
};

TEST(FuelGauge, HalfFullRaisesTheAlertAfterAboutFourPointFourSeconds) {
  FuelWorld w(0.5f);
  w.seconds(4.4);
  EXPECT_FALSE(w.alerted());
  // At 0.09 a second, 0.104 is left after 4.4 s and 0.0995 after 4.45 s, so the alert comes as the
  // fill passes about 0.1.
  EXPECT_NEAR(w.fill(), 0.5f - 0.09f * 4.4f, 1e-3);
  w.seconds(0.05);
  EXPECT_TRUE(w.alerted());
  EXPECT_EQ(w.engine().time().timeScale(), 0.0f);
  EXPECT_EQ(w.alerts(), 1);
  EXPECT_TRUE(truckFuell::isdead);
}

TEST(FuelGauge, NearlyEmptyGaugeAlertsInTheFirstFrame) {
  for (float fill : {0.1f, 0.05f}) {
    FuelWorld w(fill);
    w.frames(1);
    EXPECT_TRUE(w.alerted()) << fill;
  }
}

TEST(FuelGauge, ClosingTheAlertResumesAndTheGaugeEmptiesWithoutASecondAlert) {
  FuelWorld w(0.12f);
  w.seconds(0.5);
  ASSERT_TRUE(w.alerted());
  float frozen = w.fill();
  w.seconds(1.0);
  EXPECT_FLOAT_EQ(w.fill(), frozen);  // paused: nothing drains

  w.component<truckFuell>("Fuel")->closeAlert();
  EXPECT_FALSE(w.alerted());
  EXPECT_EQ(w.engine().time().timeScale(), 1.0f);
  // Two seconds can drain 0.18, more than is left, so an exact 0 shows that the fill does not go
  // negative.
  w.seconds(2.0);
  EXPECT_EQ(w.fill(), 0.0f);
  EXPECT_FALSE(w.alerted());
  EXPECT_EQ(w.alerts(), 1);
}

TEST(FuelGauge, DrainStopsForEveryGaugeWhenTheFlagIsCleared) {
  FuelWorld w(0.9f);
  w.frames(1);
  truckFuell::isdead = false;
  float held = w.fill();
  w.seconds(1.0);
  EXPECT_FLOAT_EQ(w.fill(), held);
}

TEST(FuelGauge, FlagIsClearedWhenTheEngineShutsDown) {
  {
    FuelWorld w(0.9f);
    w.frames(1);
    ASSERT_TRUE(truckFuell::isdead);
  }
  EXPECT_FALSE(truckFuell::isdead);
}

}  // namespace
}  // namespace bd
