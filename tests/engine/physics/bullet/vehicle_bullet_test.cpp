// The truck on the Bullet backend: driving off, the top speed, braking,
// reversing, steering from every control, holding still, kerbs and zones,
// determinism, the steering controls shown by the settings.
#include "platform/vehicle.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/widgets.h"
#include "support/bullet_world.h"
#include "support/truck_scene.h"

namespace bd {

// Counts the trigger contacts its zone hears.
class ZoneCounter : public Component {
  BD_COMPONENT(ZoneCounter)
 public:
  static void describe(ClassBuilder<ZoneCounter>& c) { c.field("entered", &ZoneCounter::entered); }
  void onTriggerEnter(Object&) override { ++entered; }
  // Counts entries, not the frames spent inside: the zone test drives the whole truck through and
  // expects exactly 1.
  int entered = 0;
};
BD_REGISTER(ZoneCounter)

namespace {

// The box is 1 high and centred at y = -0.5, so its top face lies at y = 0; that is why the tests
// compare the truck's height with 0. It reaches 1000 along z from the start, far beyond what a run
// of half a minute at 50 km/h (about 14 m/s) covers.
constexpr const char* kFlatGround = R"(
  {"name":"Ground","position":[0,-0.5,0],"components":{"Collider":{"size":[2000,1,2000]}}})";
// A gentle slope rising 5 in 100 toward +z.
constexpr const char* kSlope = R"(
  {"name":"Ground","components":{"Terrain":{"size":[400,400],"slope":[0,0.05]}}})";

// An engine on the Bullet backend with a truck on the ground.
class Drive : public test::BulletWorld {
 public:
  // Joins ground, truck and any extra objects into one comma-separated list, leaving the last
  // comma out when extra is empty. A second has already been simulated when a test gets the
  // object, so no input it gives overlaps the settling.
  explicit Drive(const std::string& ground = kFlatGround, const std::string& extra = "") {
    loadObjects(ground + "," + test::truckScene() + (extra.empty() ? "" : "," + extra));
    seconds(1.0);  // settles on its springs
  }
  // Converts to whole frames at 60 a second. Rounding instead of truncating keeps 1.0 / 60.0 at
  // one frame even if the product should fall just under 1.
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }
  // Runs until done() or the time is up; the seconds it took (the limit if never).
  double secondsUntil(double limit, const std::function<bool()>& done) {
    // The condition is tested before each frame, so one that already holds returns 0 without
    // running anything. It is not tested after the last frame: with a limit of 10 the loop runs
    // 600 frames, and a condition met by the 600th still returns 10.
    for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
      if (done()) return i / 60.0;
      frames(1);
    }
    return limit;
  }
  Object& object(const std::string& path) {
    // The argument is compared with the bare name, and the first match wins. A miss throws, so
    // callers may dereference the result without a check.
    for (Object* o : engine().allObjects()) {
      if (o->name() == path) return *o;
    }
    throw std::runtime_error("no object " + path);
  }
  VehicleController& vc() { return *object("Truck").get<VehicleController>(); }
  Transform& body() { return object("Truck").transform(); }
  glm::vec3 position() { return body().position(); }
  // Heading in degrees; positive is turned right (clockwise from above).
  float yaw() {
    // Forward (0,0,1) gives atan2(0, 1) = 0 and forward (1,0,0) gives 90. The result lies between
    // -180 and 180, so the difference of two readings is the angle turned as long as the heading
    // does not cross 180 in between.
    glm::vec3 f = body().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  // The cosine of the lean from vertical: 1 is upright, 0.999 is about 2.6 degrees, 0.99 about 8
  // and 0.95 about 18.
  float uprightness() { return body().up().y; }
  Input& input() { return engine().input(); }
  // Calls the pointer handlers directly, so no screen position is involved. The button stays held
  // until a second call with down = false.
  void press(const std::string& button, bool down) {
    Button* b = object(button).get<Button>();
    down ? b->onPointerDown() : b->onPointerUp();
  }
};

TEST(VehicleDriving, StandsOnItsWheelsAtTheGround) {
  Drive d;
  EXPECT_NEAR(d.position().y, 0.0f, 0.15f);
  EXPECT_GT(d.uprightness(), 0.999f);
  EXPECT_NEAR(d.vc().speedKmh, 0.0f, 0.1f);
}

TEST(VehicleDriving, FullThrottleFromRestReachesTownSpeedAndNoMore) {
  Drive d;
  d.input().pressKey(Key::Up);
  const double to30 = d.secondsUntil(20.0, [&] { return d.vc().speedKmh >= 30.0f; });
  EXPECT_GT(to30, 2.0);   // a loaded truck, not a sports car
  EXPECT_LT(to30, 8.0);
  float fastest = 0.0f;
  // Watches 1200 single frames, so that a short overshoot of the top speed is caught and not just
  // the speed at the end.
  for (int i = 0; i < 20 * 60; ++i) {
    d.seconds(1.0 / 60.0);
    fastest = std::max(fastest, d.vc().speedKmh);
  }
  EXPECT_GT(fastest, 45.0f);
  EXPECT_LE(fastest, 50.5f);
  // Even at 45 km/h, 12.5 m/s, the 20 seconds above cover 250 m, so 200 leaves room for the
  // run-up.
  EXPECT_GT(d.position().z, 200.0f);  // it went forward, along +z
  EXPECT_NEAR(d.position().x, 0.0f, 0.5f);
  EXPECT_NEAR(d.position().y, 0.0f, 0.15f);
  EXPECT_GT(d.uprightness(), 0.999f);
  std::printf("[ figures  ] 0-30 km/h %.2f s, top speed %.1f km/h\n", to30, fastest);
}

TEST(VehicleDriving, TheBrakeStopsItAndTheParkingBrakeHoldsIt) {
  Drive d;
  d.input().pressKey(Key::W);
  d.seconds(10.0);
  d.input().releaseKey(Key::W);
  ASSERT_GT(d.vc().speedKmh, 40.0f);
  const float from = d.position().z;
  d.press("Brake", true);
  const double stop = d.secondsUntil(10.0, [&] { return d.vc().speedKmh < 1.0f; });
  // Let go as soon as it has stopped: a brake held at a standstill drives the truck backwards,
  // which would spoil the parking check below.
  d.press("Brake", false);
  EXPECT_LT(stop, 3.5);
  // Slowing evenly from 50 km/h (13.9 m/s) to nothing in 3.5 s takes about 24 m, so this limit
  // agrees with the time limit above.
  EXPECT_LT(d.position().z - from, 30.0f);
  const glm::vec3 stopped = d.position();
  d.seconds(3.0);
  EXPECT_LT(glm::length(d.position() - stopped), 0.3f);
  EXPECT_NEAR(d.vc().speedKmh, 0.0f, 0.5f);
}

TEST(VehicleDriving, LettingGoCoastsSlowerAndSlower) {
  Drive d;
  d.input().pressKey(Key::Up);
  d.seconds(8.0);
  d.input().releaseKey(Key::Up);
  const float before = d.vc().speedKmh;
  d.seconds(2.0);
  EXPECT_LT(d.vc().speedKmh, before - 1.0f);
  EXPECT_GT(d.vc().speedKmh, before - 10.0f);  // rolling, not braking
}

TEST(VehicleDriving, TheBrakeAtAStandstillReversesSlowly) {
  Drive d;
  d.input().pressKey(Key::Down);
  // speedKmh is signed and negative in reverse, so the minimum is the fastest the truck went
  // backwards.
  float slowest = 0.0f;
  for (int i = 0; i < 10 * 60; ++i) {
    d.seconds(1.0 / 60.0);
    slowest = std::min(slowest, d.vc().speedKmh);
  }
  EXPECT_LT(d.position().z, -10.0f);
  EXPECT_LT(slowest, -12.0f);
  // reverseTopSpeed is in metres per second, hence the factor 3.6; half a km/h is allowed on top.
  EXPECT_GE(slowest, -d.vc().reverseTopSpeed * 3.6f - 0.5f);
  // The throttle now brakes the reverse before it drives forward.
  d.input().releaseKey(Key::Down);
  d.input().pressKey(Key::Up);
  d.seconds(0.5);
  // If the fastest reverse was -15 km/h, the speed must now lie between -10 and 0: clearly braked,
  // but not yet rolling forward.
  EXPECT_LT(d.vc().speedKmh, 0.0f);
  EXPECT_GT(d.vc().speedKmh, slowest + 5.0f);
}

// One way of steering: what the player does, and the way the truck turns.
struct SteerCase {
  const char* name;
  bool wheelSteering, tiltSteering;
  // Applied once, after three seconds of driving straight; whatever it presses or sets stays in
  // force for the three seconds measured.
  std::function<void(Drive&)> act;
  int turn;  // -1 left, 1 right, 0 straight on
};

TEST(VehicleSteering, EachControlTurnsTheTruckOnlyInItsMode) {
  // The list also pins how the modes mix: wheelSteering silences the arrow buttons but not the
  // keys, wheelAngle counts in that mode alone, and the axis needs tiltSteering, which works with
  // wheelSteering on as well.
  const std::vector<SteerCase> cases = {
      {"left key", false, false, [](Drive& d) { d.input().pressKey(Key::Left); }, -1},
      {"D key", false, false, [](Drive& d) { d.input().pressKey(Key::D); }, 1},
      {"left arrow", false, false, [](Drive& d) { d.press("Left", true); }, -1},
      {"right arrow", false, false, [](Drive& d) { d.press("Right", true); }, 1},
      {"right arrow, wheel mode", true, false, [](Drive& d) { d.press("Right", true); }, 0},
      {"wheel turned right", true, false, [](Drive& d) { d.vc().wheelAngle = 1.0f; }, 1},
      {"wheel half left", true, false, [](Drive& d) { d.vc().wheelAngle = -0.5f; }, -1},
      {"wheel, arrows mode", false, false, [](Drive& d) { d.vc().wheelAngle = 1.0f; }, 0},
      {"keys, wheel mode", true, false, [](Drive& d) { d.input().pressKey(Key::A); }, -1},
      {"tilt left", false, true, [](Drive& d) { d.input().setAxis({-1.0f, 0.0f}); }, -1},
      {"tilt right, wheel mode too", true, true, [](Drive& d) { d.input().setAxis({0.8f, 0.0f}); }, 1},
      {"stick without tilt", false, false, [](Drive& d) { d.input().setAxis({1.0f, 0.0f}); }, 0},
  };
  for (const SteerCase& c : cases) {
    // A new world for each case, so no held key, axis or heading carries over into the next.
    Drive d;
    d.vc().wheelSteering = c.wheelSteering;
    d.vc().tiltSteering = c.tiltSteering;
    d.press("Gas", true);
    d.seconds(3.0);
    const float yaw0 = d.yaw();
    c.act(d);
    d.seconds(3.0);
    const float turned = d.yaw() - yaw0;
    if (c.turn == 0) {
      EXPECT_NEAR(turned, 0.0f, 1.0f) << c.name;
    } else {
      // Multiplying by the expected sign lets one check serve both sides: -35 degrees with turn =
      // -1 gives 35 and passes, while a turn the wrong way comes out negative and fails.
      EXPECT_GT(turned * c.turn, 20.0f) << c.name;
    }
    EXPECT_GT(d.uprightness(), 0.99f) << c.name;
  }
}

TEST(VehicleSteering, TheWheelsTurnLessAtSpeed) {
  Drive d;
  // With autopilot on, the truck obeys the steer, throttle and brake fields set here instead of
  // the player's controls.
  d.vc().autopilot = true;
  d.vc().steer = 1.0f;
  d.seconds(1.0);
  const float standing = d.vc().steerDegrees;
  d.vc().throttle = 1.0f;
  // Straightened for the run-up, so that the truck gains its speed on a straight line and the
  // second reading starts from centred wheels.
  d.vc().steer = 0.0f;
  d.seconds(12.0);
  d.vc().steer = 1.0f;
  d.seconds(0.5);
  EXPECT_NEAR(standing, d.vc().maxSteerAngle, 0.01f);
  EXPECT_LT(d.vc().steerDegrees, 0.5f * standing);
  EXPECT_GT(d.uprightness(), 0.95f);  // a full turn at top speed does not tip it
}

TEST(VehicleAutopilot, DrivesByItsOwnInputsAndIgnoresThePlayers) {
  Drive d;
  d.vc().autopilot = true;
  d.input().pressKey(Key::Up);
  d.seconds(2.0);
  // The Up key is held, yet the autopilot's own throttle has not been set, so the truck must not
  // move.
  EXPECT_NEAR(d.position().z, 0.0f, 0.1f);
  d.vc().throttle = 1.0f;
  d.vc().steer = -1.0f;
  d.seconds(3.0);
  EXPECT_GT(d.vc().speedKmh, 10.0f);
  EXPECT_LT(d.yaw(), -20.0f);
  d.vc().throttle = 0.0f;
  d.vc().brake = 1.0f;
  d.secondsUntil(5.0, [&] { return d.vc().speedKmh < 1.0f; });
  EXPECT_LT(d.vc().speedKmh, 1.0f);
}

// What takes control away, and the truck standing or stopping under it.
TEST(VehicleHold, LockedControlsStopTheTruckAndKeepItStill) {
  Drive d;
  d.input().pressKey(Key::Up);
  d.seconds(5.0);
  d.vc().controlsLocked = true;
  // The absolute value matters: a truck rolling backwards would also be below 0.5 and would count
  // as stopped.
  d.secondsUntil(5.0, [&] { return std::abs(d.vc().speedKmh) < 0.5f; });
  const glm::vec3 held = d.position();
  d.seconds(3.0);  // throttle still down
  EXPECT_LT(glm::length(d.position() - held), 0.05f);
  // The Up key was never released, so the truck must pull away again without a new press.
  d.vc().controlsLocked = false;
  d.seconds(1.0);
  EXPECT_GT(d.vc().speedKmh, 3.0f);
}

TEST(VehicleHold, HidingTheDrivingControlsHoldsTheTruck) {
  Drive d(kFlatGround, R"({"name":"Controls"})");
  // The reference is set before the group is hidden; from then on the group's active state alone
  // decides whether the truck obeys the key held down.
  d.vc().controlsGroup = ObjRef(&d.object("Controls"));
  d.input().pressKey(Key::Up);
  d.seconds(3.0);
  ASSERT_GT(d.vc().speedKmh, 5.0f);
  d.object("Controls").setActive(false);  // a pick-up takes control away
  d.secondsUntil(5.0, [&] { return std::abs(d.vc().speedKmh) < 0.5f; });
  const glm::vec3 held = d.position();
  d.seconds(2.0);
  EXPECT_LT(glm::length(d.position() - held), 0.05f);
  d.object("Controls").setActive(true);
  d.seconds(1.0);
  EXPECT_GT(d.vc().speedKmh, 3.0f);
}

TEST(VehicleHold, OnAGentleSlopeItStandsWhenLockedOrLetGo) {
  Drive d(kSlope);
  // On a slope of 0.05 a truck parallel to the ground leans about 2.9 degrees, an uprightness of
  // 0.9988. The 0.999 used on flat ground would fail here.
  EXPECT_GT(d.uprightness(), 0.99f);
  const glm::vec3 parked = d.position();
  d.seconds(3.0);
  EXPECT_LT(glm::length(d.position() - parked), 0.2f);
  // Up the slope and back down it, then locked mid-slope.
  d.input().pressKey(Key::Up);
  d.seconds(4.0);
  EXPECT_GT(d.position().z, parked.z + 5.0f);
  d.input().releaseKey(Key::Up);
  d.vc().controlsLocked = true;
  d.seconds(4.0);
  const glm::vec3 held = d.position();
  d.seconds(3.0);
  EXPECT_LT(glm::length(d.position() - held), 0.1f);
  EXPECT_GT(d.uprightness(), 0.99f);
}

TEST(VehicleHold, NothingMovesWhilePausedAndAHiddenTruckComesBackStanding) {
  Drive d;
  d.input().pressKey(Key::Up);
  d.seconds(4.0);
  d.engine().time().setTimeScale(0.0f);
  const glm::vec3 paused = d.position();
  d.seconds(2.0);
  // Exact equality, not a tolerance: with the time scale at 0 the frames still run but must not
  // shift the truck at all.
  EXPECT_EQ(d.position(), paused);
  d.engine().time().setTimeScale(1.0f);
  // Released before hiding, so nothing drives the truck when it returns; any movement then would
  // be speed kept from before it was hidden.
  d.input().releaseKey(Key::Up);
  d.object("Truck").setActive(false);
  d.seconds(1.0);
  EXPECT_EQ(d.position(), paused);
  d.object("Truck").setActive(true);
  d.seconds(1.0);
  EXPECT_LT(glm::length(d.position() - paused), 0.3f);
  EXPECT_NEAR(d.vc().speedKmh, 0.0f, 0.5f);
}

TEST(VehicleDriving, ItDrivesOverARaisedPavementAndBackDownUpright) {
  // A slab 0.3 high and 20 long across the road at z = 20..40.
  Drive d(kFlatGround, R"({"name":"Slab","position":[0,0.15,30],"components":{"Collider":{"size":[20,0.3,20]}}})");
  d.input().pressKey(Key::Up);
  d.secondsUntil(10.0, [&] { return d.position().z > 30.0f; });
  // The slab is centred at 0.15 and 0.3 high, so its top is at 0.3. At z = 30 the truck is at its
  // middle, 10 from either edge.
  EXPECT_NEAR(d.position().y, 0.3f, 0.15f);  // on top of it
  d.seconds(4.0);
  EXPECT_GT(d.position().z, 60.0f);
  EXPECT_NEAR(d.position().y, 0.0f, 0.15f);
  EXPECT_GT(d.uprightness(), 0.99f);
}

TEST(VehicleZones, TheTruckDrivesThroughAZoneAndHearsItOnce) {
  // A zone lying on the road: the wheels' rays pass through it.
  Drive d(kFlatGround, R"({"name":"Zone","position":[0,0,25],
      "components":{"Collider":{"isTrigger":true,"size":[8,4,6],"center":[0,2,0]},"ZoneCounter":{}}})");
  d.input().pressKey(Key::Up);
  // The zone fills y = 0 to 4 and z = 22 to 28. If the wheels took it for ground the truck would
  // be lifted there, which the greatest height over the drive would show.
  float highest = 0.0f;
  for (int i = 0; i < 8 * 60; ++i) {
    d.seconds(1.0 / 60.0);
    highest = std::max(highest, d.position().y);
  }
  EXPECT_GT(d.position().z, 40.0f);
  EXPECT_LT(highest, 0.15f);
  EXPECT_EQ(d.object("Zone").get<ZoneCounter>()->entered, 1);
}

TEST(VehicleDeterminism, SameInputsGiveTheSamePlaceAfterTenSeconds) {
  auto run = [] {
    Drive d;
    d.vc().autopilot = true;
    for (int s = 0; s < 10; ++s) {
      // Seconds 3 and 7 brake at 0.7 and the other eight run at full throttle, while the steering
      // swings with the sine, so the run mixes all three inputs.
      d.vc().throttle = s % 4 == 3 ? 0.0f : 1.0f;
      d.vc().brake = s % 4 == 3 ? 0.7f : 0.0f;
      d.vc().steer = std::sin(static_cast<float>(s));
      d.seconds(1.0);
    }
    return std::make_pair(d.position(), d.body().rotation());
  };
  const auto a = run();
  const auto b = run();
  // Guards the comparison: two trucks that never moved would be equal as well.
  EXPECT_GT(glm::length(a.first), 20.0f);
  // Compared exactly, since the two runs build their worlds separately and even a rounding
  // difference would mean the simulation is not repeatable.
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

TEST(VehicleSettings, WheelSteeringSwapsTheArrowsForTheWheelByTheNextFrame) {
  Drive d;
  EXPECT_TRUE(d.object("Left").activeSelf());
  EXPECT_TRUE(d.object("Right").activeSelf());
  EXPECT_FALSE(d.object("Wheel").activeSelf());
  d.vc().wheelSteering = true;
  // One frame is all the swap may take, in either direction.
  d.seconds(1.0 / 60.0);
  EXPECT_FALSE(d.object("Left").activeSelf());
  EXPECT_FALSE(d.object("Right").activeSelf());
  EXPECT_TRUE(d.object("Wheel").activeSelf());
  d.vc().wheelSteering = false;
  d.seconds(1.0 / 60.0);
  EXPECT_TRUE(d.object("Left").activeSelf());
  EXPECT_FALSE(d.object("Wheel").activeSelf());
}

}  // namespace
}  // namespace bd
