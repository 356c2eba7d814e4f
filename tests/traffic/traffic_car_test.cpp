// Traffic cars: driving and standing, the waypoint loop, the traffic
// population of each level, and the stops after knocks.
#include "traffic/traffic_car.h"

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "platform/physics.h"
#include "support/test_world.h"

namespace bd {
namespace {

// Order matters: companionStates() reports in this order, and the expected lists in the tests are
// read against it, so index 2 is C3 and index 6 is C8. There is no C6, just as the component has
// no car6 field.
const char* const kCompanionNames[10] = {"C1", "C2", "C3", "C4", "C5",
                                                             "C7", "C8", "C9", "C10", "C11"};

// One car heading for W2 of a three-waypoint loop; W0 starts switched off.
// Nothing but the car has a collider, so every contact is made by the test.
std::string carScene(int startIndex = 2) {
  // Both strings are built with a leading comma on every entry, because each is spliced in
  // directly after an existing JSON element: the fields after trafficCars, the companions after
  // the Lamp object.
  std::string companions;
  std::string fields;
  for (const char* name : kCompanionNames) {
    companions += std::string(R"(,{"name":")") + name + R"("})";
    // Skipping the first letter turns "C7" into "7", so the entry reads "car7":"C7". A companion's
    // name therefore has to be one letter followed by the number of its field.
    std::string field = std::string("car") + (name + 1);
    fields += ",\"" + field + "\":\"" + name + "\"";
  }
  return R"({"objects":[
    {"name":"Car","tag":"Traffic","components":{
       "Rigidbody":{},"Collider":{"isTrigger":true,"size":[2,1.5,4]},
       "waypoints":{"speed":4,"waypoint":)" +
         std::to_string(startIndex) + R"(,"target":["W0","W1","W2"],"Wheelmesh":["Car/WheelL","Car/WheelR"],
         "trafficLevels":{"$table":"traffic","column":"level"},"trafficCars":{"$table":"traffic","column":"car"})" + fields +
         R"(}},
     "children":[{"name":"WheelL","position":[-1,0,1]},{"name":"WheelR","position":[1,0,1]}]},
    {"name":"W0","active":false,"position":[0,0,-30]},
    {"name":"W1","position":[30,0,0]},
    {"name":"W2","position":[0,0,30]},
    {"name":"Truck","tag":"Player","position":[0,0,-100]},
    {"name":"Lamp","position":[0,0,-100]})" +
         companions + "]}";
}

class TrafficCar : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default start index is 2, the last of the three waypoints, so the first arrival in a
    // test already wraps to W0. The frame lets the component take up its waypoint before a test
    // looks at it.
    w.load(carScene());
    w.frames(1);
  }
  waypoints& car() { return *w.component<waypoints>("Car"); }
  glm::vec3 velocity() { return w.component<Rigidbody>("Car")->velocity; }
  // An arrival depends on both prefs: the current level, and that level's own flag under a key
  // such as "level3 cars".
  void setLevel(int level, int flag) {
    w.prefs().setInt("levels", level);
    w.prefs().setInt("level" + std::to_string(level) + " cars", flag);
  }
  // Calls the handler directly, so distance plays no part, and even the switched-off W0 can be
  // touched.
  void touch(const char* name) { car().onTriggerEnter(*w.object(name)); }
  void leave(const char* name) { car().onTriggerExit(*w.object(name)); }
  std::vector<bool> companionStates() {
    std::vector<bool> out;
    for (const char* name : kCompanionNames) out.push_back(w.object(name)->activeSelf());
    return out;
  }
  void setCompanions(bool active) {
    for (const char* name : kCompanionNames) w.object(name)->setActive(active);
  }
  test::TestWorld w;
};

TEST_F(TrafficCar, DrivesAtItsSpeedTowardsTheWaypointAndSpinsEveryWheel) {
  EXPECT_TRUE(car().isMov);
  EXPECT_EQ(car().temp.get(), w.object("W2"));
  // Taken after the frame SetUp already ran, so the expected spin below counts just the 120 frames
  // that follow.
  glm::quat wheelStart = w.object("WheelR")->transform().localRotation();
  ASSERT_EQ(wheelStart, w.object("WheelL")->transform().localRotation());
  w.frames(120);
  // Assigned every frame, never accumulated.
  EXPECT_NEAR(glm::length(velocity()), 4.0f, 1e-4f);
  glm::vec3 toWaypoint = glm::normalize(w.object("W2")->transform().position() - w.object("Car")->transform().position());
  EXPECT_GT(glm::dot(glm::normalize(velocity()), toWaypoint), 0.999f);
  // 120 frames are 2 s, which at speed 4 covers about 8 units.
  EXPECT_GT(w.object("Car")->transform().position().z, 5.0f);
  // -10 degrees about the wheel's own x axis per frame.
  for (const char* wheel : {"WheelL", "WheelR"}) {
    // 120 steps of -10 degrees make -1200, three full turns and a further -120. The absolute dot
    // product is compared because a quaternion and its negative are the same rotation; a single
    // missed step would give about 0.996 and fail.
    glm::quat expected = wheelStart * glm::angleAxis(glm::radians(-10.0f * 120), glm::vec3(1, 0, 0));
    EXPECT_GT(std::abs(glm::dot(w.object(wheel)->transform().localRotation(), expected)), 0.9999f) << wheel;
  }
}

TEST_F(TrafficCar, TurnsGraduallyTowardsAWaypointBehindIt) {
  car().waypoint = 1;  // W1 lies to the right of a car facing +z
  car().speed = 0.0f;  // turning on the spot keeps the bearing fixed
  w.frames(1);
  glm::vec3 forward = w.object("Car")->transform().forward();
  EXPECT_GT(forward.x, 0.0f);
  EXPECT_GT(forward.z, 0.9f);  // one frame turns it by a fraction of 2 x frame time
  w.frames(300);
  EXPECT_GT(w.object("Car")->transform().forward().x, 0.999f);
}

TEST_F(TrafficCar, ReachingTheLastWaypointWrapsToTheFirstAndSwitchesItOn) {
  // Without traffic enabled for the level, the touch would leave the index at 2.
  setLevel(3, 1);
  EXPECT_FALSE(w.object("W0")->activeSelf());
  touch("W2");
  EXPECT_EQ(car().waypoint, 0);
  EXPECT_TRUE(w.object("W0")->activeSelf());
  EXPECT_TRUE(w.object("W2")->activeSelf());  // the previous one keeps its state
  w.frames(1);
  EXPECT_EQ(car().temp.get(), w.object("W0"));
  touch("W0");
  EXPECT_EQ(car().waypoint, 1);
}

TEST_F(TrafficCar, OneTouchAdvancesTheIndexOnce) {
  setLevel(3, 1);
  touch("W2");
  touch("W2");  // no longer the current waypoint: an ordinary, untagged contact
  EXPECT_EQ(car().waypoint, 0);
  EXPECT_TRUE(car().isMov);
}

TEST_F(TrafficCar, LevelTwoSwitchesOnlyCarsThreeToFiveOnAtEveryArrival) {
  setLevel(2, 1);
  const std::vector<bool> levelTwo{false, false, true, true, true, false, false, false, false, false};
  touch("W2");
  EXPECT_EQ(companionStates(), levelTwo);
  // Starting once from all on and once from all off shows that an arrival writes both states: it
  // switches the others off as well as cars three to five on.
  setCompanions(true);
  touch("W0");
  EXPECT_EQ(companionStates(), levelTwo);
  setCompanions(false);
  touch("W1");
  EXPECT_EQ(companionStates(), levelTwo);
}

TEST_F(TrafficCar, CarEightStaysOffOnEveryLevel) {
  for (int level = 1; level <= 8; ++level) {
    SCOPED_TRACE(level);
    setLevel(level, 1);
    setCompanions(true);
    // Each arrival moves the index on, so the object to touch is looked up anew: W2, W0, W1, W2
    // and so on over the eight levels.
    touch(car().target[car().waypoint]->name().c_str());
    EXPECT_FALSE(w.object("C8")->activeSelf());
  }
}

struct NoTrafficCase {
  const char* what;
  int level;
  const char* flagKey;
  int flag;
};

// The flag has to be exactly 1, and levels 0 and 9 have no traffic even with it set. As the index
// stays at 2, W2 remains the current waypoint for every case.
TEST_F(TrafficCar, WithoutTheLevelsTrafficNothingIsSwitchedAndTheIndexStays) {
  const NoTrafficCase cases[] = {
      {"level 4, flag off", 4, "level4 cars", 0},
      {"level 4, flag 2", 4, "level4 cars", 2},
      {"no level", 0, "level0 cars", 1},
      {"level 9", 9, "level9 cars", 1},
  };
  for (const NoTrafficCase& c : cases) {
    SCOPED_TRACE(c.what);
    w.prefs().setInt("levels", c.level);
    w.prefs().setInt(c.flagKey, c.flag);
    setCompanions(true);
    touch("W2");
    EXPECT_EQ(car().waypoint, 2);
    EXPECT_EQ(companionStates(), std::vector<bool>(10, true));
    EXPECT_FALSE(w.object("W0")->activeSelf());
    EXPECT_TRUE(car().isMov);  // a waypoint is no knock
  }
  // The test is made again on the next touch.
  setLevel(4, 1);
  touch("W2");
  EXPECT_EQ(car().waypoint, 0);
}

TEST_F(TrafficCar, TheTruckStopsItForSixSecondsEvenWhileStillTouching) {
  touch("Truck");
  w.frames(1);
  EXPECT_EQ(velocity(), glm::vec3(0.0f));
  // With the frame before and the one after, this makes 1 + 358 + 1 = 360 frames, 6 s at 60 frames
  // a second. The check in between falls one frame short of the resume.
  w.frames(358);
  EXPECT_FALSE(car().isMov);
  w.frames(1);  // 6 s after the touch
  EXPECT_TRUE(car().isMov);
  w.frames(1);
  EXPECT_NEAR(glm::length(velocity()), 4.0f, 1e-4f);
}

TEST_F(TrafficCar, TheTruckDrivingAwayStopsItForFourSeconds) {
  touch("Truck");
  // The stop from the touch has to run out first; otherwise its resume would end the stop that
  // leaving causes, as in the next test.
  w.seconds(6);
  w.frames(1);
  ASSERT_TRUE(car().isMov);
  leave("Truck");
  w.frames(1);
  EXPECT_EQ(velocity(), glm::vec3(0.0f));
  // 1 + 238 + 1 = 240 frames, the 4 s of this shorter stop.
  w.frames(238);
  EXPECT_FALSE(car().isMov);
  w.frames(1);
  EXPECT_TRUE(car().isMov);
}

TEST_F(TrafficCar, AnEarlierResumeEndsTheStopSooner) {
  touch("Truck");
  w.seconds(3);
  leave("Truck");  // would stand until 7 s, but the touch's resume comes at 6 s
  // 3 s are 180 frames, so this reaches frame 359, one before the touch's resume. Resumes are not
  // pushed back by a later stop.
  w.frames(179);
  EXPECT_FALSE(car().isMov);
  w.frames(1);
  EXPECT_TRUE(car().isMov);
}

TEST_F(TrafficCar, OnlyThePlayerLeavingCounts) {
  touch("Lamp");
  EXPECT_TRUE(car().isMov);
  leave("Lamp");
  leave("W2");
  EXPECT_TRUE(car().isMov);
  // No resume is waiting either, so none of these contacts started a stop.
  EXPECT_EQ(w.engine().pendingCalls(), 0u);
}

TEST_F(TrafficCar, AStandingCarKeepsZeroVelocityAndStillWheelsAndHeading) {
  // Gets the car rolling first, so that standing still afterwards is a real change.
  w.frames(30);
  touch("Truck");
  w.frames(1);  // the physics step of this frame still used the last frame's velocity
  glm::quat heading = w.object("Car")->transform().rotation();
  glm::vec3 where = w.object("Car")->transform().position();
  glm::quat wheel = w.object("WheelR")->transform().localRotation();
  // 301 frames after the touch is still inside the 360 of the stop, so exact equality can be asked
  // throughout.
  for (int i = 0; i < 300; ++i) {
    w.frames(1);
    ASSERT_EQ(velocity(), glm::vec3(0.0f)) << "frame " << i;
  }
  EXPECT_EQ(w.object("WheelR")->transform().localRotation(), wheel);
  EXPECT_EQ(w.object("Car")->transform().rotation(), heading);
  EXPECT_EQ(w.object("Car")->transform().position(), where);
}

TEST_F(TrafficCar, AStartIndexPastTheEndOfTheLoopStartsFromTheFirstWaypoint) {
  // Needs a world of its own, as the fixture's car has already started with a valid index.
  test::TestWorld shortLoop;
  shortLoop.load(carScene(5));
  shortLoop.frames(1);
  EXPECT_EQ(shortLoop.component<waypoints>("Car")->waypoint, 0);
  EXPECT_EQ(shortLoop.component<waypoints>("Car")->temp.get(), shortLoop.object("W0"));
}

// Two cars on a collision course, their triggers reported by the engine's physics.
TEST(TrafficCars, TwoCarsTouchingEachOtherBothStopForSixSeconds) {
  test::TestWorld w;
  // The cars face each other 6 apart, and each box reaches 2 ahead of its centre, leaving a gap of
  // 2 to close. Each waypoint lies far beyond the other car, so neither turns away.
  w.load(R"({"objects":[
    {"name":"A","tag":"Traffic","position":[0,0,0],"components":{"Rigidbody":{},
       "Collider":{"isTrigger":true,"size":[2,1.5,4]},"waypoints":{"waypoint":0,"target":["WA"]}}},
    {"name":"B","tag":"Traffic","position":[0,0,6],"rotation":[0,180,0],"components":{"Rigidbody":{},
       "Collider":{"isTrigger":true,"size":[2,1.5,4]},"waypoints":{"waypoint":0,"target":["WB"]}}},
    {"name":"WA","position":[0,0,50]},
    {"name":"WB","position":[0,0,-50]}]})");
  auto* a = w.component<waypoints>("A");
  auto* b = w.component<waypoints>("B");
  w.frames(1);
  ASSERT_TRUE(a->isMov && b->isMov);
  int frame = 0;
  // The cap ends the loop if no contact is ever reported, and the assertion after it then fails
  // instead of the test hanging.
  while (a->isMov && frame < 120) {
    w.frames(1);
    ++frame;
  }
  ASSERT_LT(frame, 120) << "the cars never met";
  EXPECT_FALSE(b->isMov);
  // A touch clears isMov at once, but the velocity is checked after another frame has applied the
  // stop.
  w.frames(1);
  EXPECT_EQ(w.component<Rigidbody>("A")->velocity, glm::vec3(0.0f));
  EXPECT_EQ(w.component<Rigidbody>("B")->velocity, glm::vec3(0.0f));
  w.seconds(6);
  EXPECT_TRUE(a->isMov);
  EXPECT_TRUE(b->isMov);
}

}  // namespace
}  // namespace bd
