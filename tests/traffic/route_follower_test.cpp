#include "traffic/route_follower.h"

#include <gtest/gtest.h>

namespace bd {
namespace {

// An L-shaped route: 40 m north, then 30 m east.
RoutePath ell() { return RoutePath({{0, 0, 0}, {0, 5, 40}, {30, 0, 40}}); }

TEST(RoutePath, MeasuresOnTheGroundAndFindsPointsAlongIt) {
  RoutePath r = ell();
  EXPECT_FLOAT_EQ(r.length(), 70.0f);  // heights do not count
  EXPECT_NEAR(r.progressAt({3, 0, 10}), 10.0f, 1e-4f);
  EXPECT_NEAR(r.progressAt({10, 0, 43}), 50.0f, 1e-4f);
  EXPECT_FLOAT_EQ(r.progressAt({0, 0, -20}), 0.0f);
  glm::vec3 p = r.pointAt(55.0f);
  EXPECT_NEAR(p.x, 15.0f, 1e-4f);
  EXPECT_NEAR(p.z, 40.0f, 1e-4f);
  EXPECT_EQ(r.pointAt(-5.0f), glm::vec3(0, 0, 0));
  EXPECT_EQ(r.pointAt(500.0f), glm::vec3(30, 0, 40));
}

TEST(RoutePath, NextCornerIsTheTurnAheadAndThenTheEnd) {
  RoutePath r = ell();
  RoutePath::Corner c = r.nextCorner(10.0f);
  EXPECT_NEAR(c.distance, 30.0f, 1e-4f);
  EXPECT_NEAR(c.turnDegrees, 90.0f, 1e-3f);
  c = r.nextCorner(45.0f);  // past the turn
  EXPECT_NEAR(c.distance, 25.0f, 1e-4f);
  EXPECT_FLOAT_EQ(c.turnDegrees, 0.0f);
  // A slight bend is not a corner.
  RoutePath straightish({{0, 0, 0}, {0, 0, 40}, {2, 0, 80}});
  EXPECT_FLOAT_EQ(straightish.nextCorner(0.0f).turnDegrees, 0.0f);
}

TEST(RoutePath, FewerThanTwoPointsIsEmpty) {
  EXPECT_TRUE(RoutePath().empty());
  EXPECT_TRUE(RoutePath({{1, 0, 1}}).empty());
  EXPECT_FLOAT_EQ(RoutePath({{1, 0, 1}}).progressAt({5, 0, 5}), 0.0f);
}

struct SteerCase {
  const char* what;
  glm::vec3 forward;
  glm::vec3 target;
  int sign;  // expected sign of the steering
};

TEST(PurePursuitSteer, TurnsTowardTheTargetsSide) {
  const SteerCase cases[] = {
      {"ahead", {0, 0, 1}, {0, 0, 10}, 0},
      {"ahead right", {0, 0, 1}, {3, 0, 10}, 1},
      {"ahead left", {0, 0, 1}, {-3, 0, 10}, -1},
      {"heading east, target south of it is right", {1, 0, 0}, {10, 0, -3}, 1},
      {"heading west, target south of it is left", {-1, 0, 0}, {-10, 0, -3}, -1},
      {"behind on the right", {0, 0, 1}, {2, 0, -10}, 1},
  };
  for (const SteerCase& c : cases) {
    float s = purePursuitSteer({0, 0, 0}, c.forward, c.target, 4.5f, 35.0f);
    if (c.sign == 0) {
      EXPECT_NEAR(s, 0.0f, 1e-5f) << c.what;
    } else {
      EXPECT_GT(s * static_cast<float>(c.sign), 0.0f) << c.what;
    }
    EXPECT_LE(std::abs(s), 1.0f) << c.what;
  }
}

TEST(PurePursuitSteer, TurnsHarderForSharperAnglesAndSmallerLimits) {
  float gentle = purePursuitSteer({0, 0, 0}, {0, 0, 1}, {1, 0, 10}, 4.5f, 35.0f);
  float sharp = purePursuitSteer({0, 0, 0}, {0, 0, 1}, {5, 0, 10}, 4.5f, 35.0f);
  EXPECT_GT(sharp, gentle);
  // At speed the wheels turn less far, so the same arc needs more of the range.
  float atSpeed = purePursuitSteer({0, 0, 0}, {0, 0, 1}, {1, 0, 10}, 4.5f, 8.0f);
  EXPECT_GT(atSpeed, gentle);
  EXPECT_FLOAT_EQ(purePursuitSteer({0, 0, 0}, {0, 0, 1}, {-2, 0, -10}, 4.5f, 35.0f), -1.0f);
}

TEST(SpeedPlan, CruisesSlowsForTurnsAndStopsAtTheEnd) {
  SpeedPlan p;
  EXPECT_FLOAT_EQ(p.target(200.0f, true, 300.0f), p.cruise);
  EXPECT_FLOAT_EQ(p.target(0.0f, true, 300.0f), p.turnSpeed);
  EXPECT_FLOAT_EQ(p.target(0.0f, false, 300.0f), p.cruise);  // no turn there
  EXPECT_FLOAT_EQ(p.target(200.0f, false, 0.0f), 0.0f);
  // Braking ahead of time: slower the nearer the corner, never below the turn speed.
  float far = p.target(20.0f, true, 300.0f), near = p.target(5.0f, true, 300.0f);
  EXPECT_GT(far, near);
  EXPECT_GT(near, p.turnSpeed);
  // It can always brake in time: v² ≤ v_end² + 2·a·d.
  float v = p.target(10.0f, false, 10.0f);
  EXPECT_LE(v * v, 2.0f * p.decel * 10.0f + 1e-3f);
}

}  // namespace
}  // namespace bd
