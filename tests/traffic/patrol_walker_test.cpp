// Patrolling walkers: arrival on the horizontal plane, the pause, the loop,
// and the walk through the character mover.
#include "traffic/patrol_walker.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/bullet_world.h"
#include "support/test_world.h"

namespace bd {
namespace {

// Three waypoints on a square of side 10; the walker starts at the origin.
std::string walkerScene(const std::string& fields, glm::vec3 first = {10, 0, 0}) {
  return R"({"objects":[
    {"name":"W0","position":[)" +
         std::to_string(first.x) + "," + std::to_string(first.y) + "," + std::to_string(first.z) + R"(]},
    {"name":"W1","position":[10,0,10]},
    {"name":"W2","position":[0,0,10]},
    {"name":"Guard","components":{"CharacterController":{},
       "WayPoint":{"waypoint":["W0","W1","W2"])" +
         fields + "}}}]}";
}

class PatrolWalker : public ::testing::Test {
 protected:
  void make(const std::string& fields, glm::vec3 first = {10, 0, 0}) {
    w.load(walkerScene(fields, first));
    guard = w.component<WayPoint>("Guard");
  }
  glm::vec3 position() { return w.object("Guard")->transform().position(); }
  void place(glm::vec3 p) { w.object("Guard")->transform().setPosition(p); }
  // Runs frames until the walker heads for waypoint index, at most limit frames.
  int framesUntilHeadingFor(int index, int limit = 6000) {
    for (int i = 1; i <= limit; ++i) {
      w.frames(1);
      if (guard->currentWaypoint == index) return i;
    }
    return -1;
  }
  test::TestWorld w;
  WayPoint* guard = nullptr;
};

TEST_F(PatrolWalker, WalksStraightAtItsSpeedWithoutFalling) {
  make(R"(,"patrolSpeed":2)");
  w.frames(30);
  EXPECT_NEAR(position().x, 2.0f * 30 / 60, 1e-4f);
  EXPECT_NEAR(position().z, 0.0f, 1e-5f);
  EXPECT_EQ(position().y, 0.0f);
  EXPECT_GT(w.object("Guard")->transform().forward().x, 0.5f);  // turning towards W0
}

TEST_F(PatrolWalker, WithoutAPauseArrivalAndAdvanceHappenInTheSameFrame) {
  make("");
  place({9.6f, 0, 0});
  w.frames(1);
  EXPECT_EQ(guard->currentWaypoint, 1);
  EXPECT_EQ(guard->curTime, 0.0f);
  EXPECT_EQ(position(), glm::vec3(9.6f, 0, 0));  // no step in the arriving frame
  w.frames(1);
  EXPECT_GT(position().z, 0.0f);
}

struct ArrivalCase {
  const char* what;
  glm::vec3 waypoint;
  bool arrives;
};

TEST_F(PatrolWalker, ArrivalCountsOnlyTheHorizontalDistance) {
  const ArrivalCase cases[] = {
      {"far above", {0.4f, 5, 0}, true},
      {"far below", {0, -30, -0.45f}, true},
      {"just outside", {0.6f, 0, 0}, false},
      {"diagonally outside", {0.36f, 0, 0.36f}, false},
  };
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld fresh;
    fresh.load(walkerScene("", c.waypoint));
    fresh.frames(1);
    auto* g = fresh.component<WayPoint>("Guard");
    EXPECT_EQ(g->currentWaypoint, c.arrives ? 1 : 0);
    EXPECT_EQ(fresh.object("Guard")->transform().position().y, 0.0f);
  }
}

TEST_F(PatrolWalker, PausesAtEachWaypointForItsDurationOfGameTime) {
  make(R"(,"pauseDuration":2)");
  place({10, 0, 0});
  w.frames(1);
  EXPECT_EQ(guard->currentWaypoint, 0);
  EXPECT_FLOAT_EQ(guard->curTime, 1.0f / 60.0f);
  w.seconds(1.9);
  EXPECT_EQ(guard->currentWaypoint, 0);
  // A frozen game freezes the pause.
  w.engine().time().setTimeScale(0.0f);
  w.seconds(5);
  EXPECT_EQ(guard->currentWaypoint, 0);
  w.engine().time().setTimeScale(1.0f);
  int frames = framesUntilHeadingFor(1);
  EXPECT_GE(frames, 6);  // the 0.1 s left of the pause, give or take a frame's rounding
  EXPECT_LE(frames, 7);
  EXPECT_EQ(guard->curTime, 0.0f);
  EXPECT_EQ(position(), glm::vec3(10, 0, 0));  // stood still throughout
}

TEST_F(PatrolWalker, ALoopStartsAgainWithTheFirstWaypoint) {
  make("");
  ASSERT_GT(framesUntilHeadingFor(3), 0);
  w.frames(1);
  EXPECT_EQ(guard->currentWaypoint, 0);
  ASSERT_GT(framesUntilHeadingFor(1), 0);
  EXPECT_NEAR(glm::distance(position(), w.object("W0")->transform().position()), 0.0f, 0.5f);
}

TEST_F(PatrolWalker, WithoutLoopItStopsForGoodAfterTheLast) {
  make(R"(,"loop":false)");
  ASSERT_GT(framesUntilHeadingFor(3), 0);
  glm::vec3 last = position();
  EXPECT_LT(glm::distance(last, w.object("W2")->transform().position()), 0.5f);
  w.seconds(30);
  EXPECT_EQ(guard->currentWaypoint, 3);
  EXPECT_EQ(position(), last);
}

// Walls need real collisions: an engine on the Bullet backend.
class WalkerBehindAWall : public ::testing::Test {
 protected:
  WalkerBehindAWall() {
    w.loadObjects(R"(
      {"name":"W0","position":[10,0,0]},
      {"name":"Wall","position":[5,1.5,0],"components":{"Collider":{"size":[1,3,8]}}},
      {"name":"Guard","components":{"CharacterController":{"radius":0.4},
         "WayPoint":{"waypoint":["W0"],"loop":false}}})");
  }
  void frames(int n) { w.frames(n); }
  Object* object(const char* name) { return w.object(name); }

  test::BulletWorld w;
};

TEST_F(WalkerBehindAWall, StopsAtTheWallAndKeepsPushingTowardsItsWaypoint) {
  frames(180);
  glm::vec3 at = object("Guard")->transform().position();
  EXPECT_NEAR(at.x, 4.5f - 0.4f, 0.03f);
  EXPECT_NEAR(at.z, 0.0f, 1e-4f);
  frames(120);
  EXPECT_EQ(object("Guard")->transform().position(), at);
  EXPECT_EQ(object("Guard")->get<WayPoint>()->currentWaypoint, 0);
  // Once the wall is gone it walks on and arrives.
  object("Wall")->setActive(false);
  frames(120);
  EXPECT_EQ(object("Guard")->get<WayPoint>()->currentWaypoint, 1);
}

}  // namespace
}  // namespace bd
