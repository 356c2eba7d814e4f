// The truck on the basic backend, where it is a car without springs: the
// pedals drive, brake and reverse it, the steering turns it, held controls
// stop it; and the camera views that follow it.
#include "platform/vehicle.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/widgets.h"
#include "support/test_world.h"
#include "support/truck_scene.h"

namespace bd {
namespace {

// The truck alone on the basic backend (no ground is needed: it keeps its height).
class Drive {
 public:
  explicit Drive(const std::string& extra = "") {
    world_.load(R"({"objects":[)" + test::truckScene() + (extra.empty() ? "" : "," + extra) + "]}");
    seconds(0.5);
  }
  void seconds(double s) { world_.seconds(s); }
  double secondsUntil(double limit, const std::function<bool()>& done) {
    for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
      if (done()) return i / 60.0;
      world_.frames(1);
    }
    return limit;
  }
  Object& object(const std::string& name) {
    if (Object* o = world_.object(name)) return *o;
    throw std::runtime_error("no object " + name);
  }
  VehicleController& vc() { return *object("Truck").get<VehicleController>(); }
  Transform& body() { return object("Truck").transform(); }
  glm::vec3 position() { return body().position(); }
  // Heading in degrees; positive is turned right (clockwise from above).
  float yaw() {
    const glm::vec3 f = body().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  Input& input() { return world_.engine().input(); }
  test::TestWorld& world() { return world_; }
  void press(const std::string& button, bool down) {
    Button* b = object(button).get<Button>();
    down ? b->onPointerDown() : b->onPointerUp();
  }

 private:
  test::TestWorld world_;
};

TEST(BasicVehicle, TheThrottleDrivesItForwardUpToItsTopSpeed) {
  Drive d;
  EXPECT_EQ(d.position(), glm::vec3(0.0f));
  d.input().pressKey(Key::Up);
  const double to30 = d.secondsUntil(20.0, [&] { return d.vc().speedKmh >= 30.0f; });
  EXPECT_GT(to30, 2.0);
  EXPECT_LT(to30, 8.0);
  d.seconds(20.0);
  EXPECT_GT(d.vc().speedKmh, 45.0f);
  EXPECT_LE(d.vc().speedKmh, d.vc().topSpeed * 3.6f + 0.5f);
  EXPECT_GT(d.position().z, 200.0f);  // along its heading, +z
  EXPECT_NEAR(d.position().x, 0.0f, 1e-3f);
  EXPECT_EQ(d.position().y, 0.0f);
  EXPECT_NEAR(d.yaw(), 0.0f, 1e-3f);
}

TEST(BasicVehicle, TheBrakeStopsItThenReversesItAndLettingGoHoldsIt) {
  Drive d;
  d.press("Gas", true);
  d.seconds(8.0);
  d.press("Gas", false);
  ASSERT_GT(d.vc().speedKmh, 30.0f);
  d.press("Brake", true);
  const double stop = d.secondsUntil(10.0, [&] { return d.vc().speedKmh < 1.0f; });
  EXPECT_LT(stop, 3.0);
  d.seconds(3.0);  // held on at a standstill: backwards, slowly
  EXPECT_LT(d.vc().speedKmh, -5.0f);
  EXPECT_GE(d.vc().speedKmh, -d.vc().reverseTopSpeed * 3.6f - 0.5f);
  d.press("Brake", false);  // it rolls to a stop, and the parking brake holds it
  EXPECT_LT(d.secondsUntil(20.0, [&] { return d.vc().speedKmh == 0.0f; }), 15.0);
  const glm::vec3 parked = d.position();
  d.seconds(2.0);
  EXPECT_LT(glm::length(d.position() - parked), 1e-3f);
}

// One way of steering, at speed: the way the truck turns, and how far it goes round.
TEST(BasicVehicle, EachSteeringControlTurnsItItsWay) {
  struct Case {
    const char* name;
    std::function<void(Drive&)> act;
    int turn;  // -1 left, 1 right, 0 straight on
  };
  const std::vector<Case> cases = {
      {"right key", [](Drive& d) { d.input().pressKey(Key::Right); }, 1},
      {"left arrow", [](Drive& d) { d.press("Left", true); }, -1},
      {"wheel in arrows mode", [](Drive& d) { d.vc().wheelAngle = 1.0f; }, 0},
      {"wheel in wheel mode", [](Drive& d) { d.vc().wheelSteering = true; d.vc().wheelAngle = -0.5f; }, -1},
  };
  for (const Case& c : cases) {
    Drive d;
    d.press("Gas", true);
    d.seconds(3.0);
    const float yaw0 = d.yaw();
    c.act(d);
    d.seconds(3.0);
    const float turned = d.yaw() - yaw0;
    if (c.turn == 0) {
      EXPECT_NEAR(turned, 0.0f, 0.01f) << c.name;
    } else {
      EXPECT_GT(turned * c.turn, 20.0f) << c.name;
    }
    // It rolls along its new heading, not sideways.
    const glm::vec3 v = d.object("Truck").get<Rigidbody>()->velocity;
    EXPECT_GT(glm::dot(glm::normalize(v), d.body().forward()), 0.999f) << c.name;
  }
}

TEST(BasicVehicle, StandingStillTheWheelsTurnButTheTruckDoesNot) {
  Drive d;
  d.vc().autopilot = true;
  d.vc().steer = 1.0f;
  d.seconds(1.0);
  EXPECT_NEAR(d.vc().steerDegrees, d.vc().maxSteerAngle, 0.01f);
  EXPECT_EQ(d.yaw(), 0.0f);
  EXPECT_EQ(d.position(), glm::vec3(0.0f));
}

TEST(BasicVehicle, LockedControlsStopItAndAHiddenTruckComesBackStanding) {
  Drive d;
  d.input().pressKey(Key::Up);
  d.seconds(5.0);
  d.vc().controlsLocked = true;
  EXPECT_LT(d.secondsUntil(5.0, [&] { return d.vc().speedKmh == 0.0f; }), 3.0);
  const glm::vec3 held = d.position();
  d.seconds(2.0);  // throttle still down
  EXPECT_EQ(d.position(), held);
  d.vc().controlsLocked = false;
  d.seconds(1.0);
  EXPECT_GT(d.vc().speedKmh, 3.0f);
  d.object("Truck").setActive(false);
  d.object("Truck").setActive(true);
  d.input().releaseKey(Key::Up);
  const glm::vec3 back = d.position();
  d.seconds(1.0);
  EXPECT_EQ(d.position(), back);
}

// ---------------------------------------------------------------- cameras

constexpr const char* kCamera = R"(
  {"name":"Cam","components":{"CameraManager":{"driveCamera":"."}}})";

TEST(CameraViews, EachViewPlacesTheCameraAndNextViewCycles) {
  Drive d(kCamera);
  CameraManager& cm = *d.object("Cam").get<CameraManager>();
  Transform& cam = d.object("Cam").transform();
  struct Expect {
    const char* view;
    float minBehind, maxBehind, minUp, maxUp;  // camera from the truck, along -forward and up
  };
  const std::vector<Expect> views = {{"chase", 8, 12, 3, 7.5f}, {"high chase", 12, 16, 7, 11}, {"cab", -4, -1, 2, 3}};
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(cm.views[cm.currentView], views[i].view);
      d.seconds(1.0);  // past the glide from the last view
      glm::vec3 rel = cam.position() - d.position();
      float behind = -glm::dot(rel, d.body().forward());
      EXPECT_GT(behind, views[i].minBehind) << views[i].view;
      EXPECT_LT(behind, views[i].maxBehind) << views[i].view;
      EXPECT_GT(rel.y, views[i].minUp) << views[i].view;
      EXPECT_LT(rel.y, views[i].maxUp) << views[i].view;
      EXPECT_GT(glm::dot(cam.forward(), d.body().forward()), 0.5f) << views[i].view;  // looking ahead
      cm.nextView();
    }
  }
  EXPECT_EQ(cm.switches, 6);
  EXPECT_EQ(cm.currentView, 0);
}

TEST(CameraViews, TheChaseViewFollowsTheTruckAsItTurns) {
  Drive d(kCamera);
  Transform& cam = d.object("Cam").transform();
  d.input().pressKey(Key::Up);
  d.input().pressKey(Key::Right);
  d.seconds(6.0);
  glm::vec3 rel = cam.position() - d.position();
  EXPECT_GT(-glm::dot(rel, d.body().forward()), 6.0f);  // still behind it
  EXPECT_LT(glm::length(rel), 15.0f);
}

TEST(CameraViews, AChangeOfViewGlidesFromTheOldViewToTheNew) {
  Drive d(kCamera);
  CameraManager& cm = *d.object("Cam").get<CameraManager>();
  Transform& cam = d.object("Cam").transform();
  d.seconds(0.5);
  const glm::vec3 chase = cam.position();
  cm.nextView();
  cm.nextView();  // straight on to the cab
  d.seconds(1.0 / 60.0);
  const glm::vec3 early = cam.position();
  EXPECT_LT(glm::length(early - chase), 1.0f);
  d.seconds(0.25);
  const glm::vec3 midway = cam.position();
  d.seconds(1.0);
  const glm::vec3 cab = cam.position();
  EXPECT_GT(glm::length(midway - chase), 1.0f);
  EXPECT_GT(glm::length(midway - cab), 1.0f);
  EXPECT_GT(glm::dot(cab - d.position(), d.body().forward()), 1.0f);  // in the cab, ahead of the middle
}

TEST(CameraViews, AGlideIntoTheCabComesDownOverTheRoofNotThroughTheBody) {
  for (int from : {0, 1}) {  // the chase, the high chase
    Drive d(kCamera);
    CameraManager& cm = *d.object("Cam").get<CameraManager>();
    Transform& cam = d.object("Cam").transform();
    for (int i = 0; i < from; ++i) cm.nextView();
    d.seconds(1.0);
    while (cm.currentView != 2) cm.nextView();
    float lowestBehind = 100.0f;
    for (int frame = 0; frame < 60; ++frame) {
      d.seconds(1.0 / 60.0);
      const glm::vec3 rel = cam.position() - d.position();
      // More than 0.75 m behind the seat stand the body and the hopper.
      if (glm::dot(rel, d.body().forward()) < cm.cabEye.z - 0.75f) lowestBehind = std::min(lowestBehind, rel.y);
    }
    EXPECT_GT(lowestBehind, cm.cabEye.y + 0.5f) << "from view " << from;
    EXPECT_LT(glm::length(cam.position() - d.position() - glm::vec3(0, cm.cabEye.y, 0)), 4.0f);  // in the cab at the end
  }
}

// A camera whose cab view has a wider lens than the chase views.
std::string zoomingCamera(int startView) {
  return R"({"name":"Cam","components":{"Camera":{"fieldOfView":60},
    "CameraManager":{"driveCamera":".","cabFieldOfView":75,"currentView":)" + std::to_string(startView) + "}}}";
}

TEST(CameraViews, TheCabsOwnFieldOfViewGlidesInAndTheCameraGetsItsOwnBack) {
  Drive d(zoomingCamera(0));
  CameraManager& cm = *d.object("Cam").get<CameraManager>();
  Camera& lens = *d.object("Cam").get<Camera>();
  EXPECT_FLOAT_EQ(lens.fieldOfView, 60.0f);
  cm.nextView();
  cm.nextView();  // to the cab
  d.seconds(0.25);
  EXPECT_GT(lens.fieldOfView, 61.0f);
  EXPECT_LT(lens.fieldOfView, 74.0f);
  d.seconds(1.0);
  EXPECT_FLOAT_EQ(lens.fieldOfView, 75.0f);
  cm.nextView();  // round to the chase
  d.seconds(1.0);
  EXPECT_FLOAT_EQ(lens.fieldOfView, 60.0f);
  // A lens that something else sets is the camera's own from then on.
  lens.fieldOfView = 50.0f;
  d.seconds(0.2);
  EXPECT_FLOAT_EQ(lens.fieldOfView, 50.0f);
  cm.nextView();
  cm.nextView();
  d.seconds(1.0);
  EXPECT_FLOAT_EQ(lens.fieldOfView, 75.0f);
  cm.nextView();
  d.seconds(1.0);
  EXPECT_FLOAT_EQ(lens.fieldOfView, 50.0f);
}

TEST(CameraViews, ALevelThatStartsInTheCabStillGivesTheChaseTheCamerasOwnLens) {
  Drive d(zoomingCamera(2));
  CameraManager& cm = *d.object("Cam").get<CameraManager>();
  Camera& lens = *d.object("Cam").get<Camera>();
  EXPECT_FLOAT_EQ(lens.fieldOfView, 75.0f);
  cm.nextView();
  d.seconds(1.0);
  EXPECT_FLOAT_EQ(lens.fieldOfView, 60.0f);
}

TEST(CameraViews, ACabWithoutAFieldOfViewOfItsOwnLeavesTheLensAlone) {
  Drive d(R"({"name":"Cam","components":{"Camera":{"fieldOfView":60},"CameraManager":{"driveCamera":"."}}})");
  CameraManager& cm = *d.object("Cam").get<CameraManager>();
  Camera& lens = *d.object("Cam").get<Camera>();
  lens.fieldOfView = 42.0f;
  cm.nextView();
  cm.nextView();
  d.seconds(1.0);
  EXPECT_FLOAT_EQ(lens.fieldOfView, 42.0f);
}

// A wall across the road 4 m behind the truck, far higher than the camera.
constexpr const char* kWallBehind = R"(
  {"name":"Cam","components":{"CameraManager":{"driveCamera":"."}}},
  {"name":"Wall","position":[0,10,-5],"components":{"Collider":{"size":[40,20,1]}}})";

TEST(CameraViews, TheChaseViewComesInFrontOfAWallAndBackOutWhenItGoes) {
  Drive d(kWallBehind);
  Transform& cam = d.object("Cam").transform();
  d.seconds(0.5);
  // Between the wall and the truck, still behind the truck.
  EXPECT_GT(cam.position().z, -4.5f);
  EXPECT_LT(cam.position().z, -0.5f);
  d.object("Wall").setActive(false);
  d.seconds(0.1);
  EXPECT_LT(cam.position().z, -1.0f);
  const float soon = cam.position().z;
  d.seconds(2.0);
  EXPECT_LT(cam.position().z, soon - 3.0f);  // eased back out
  EXPECT_LT(cam.position().z, -8.0f);
}


// A banner across the road behind the truck, at the chase camera's sight line
// to the truck, and a post beside it; the banner fades instead of pulling the
// camera in.
constexpr const char* kBannerBehind = R"(
  {"name":"Cam","components":{"CameraManager":{"driveCamera":"."}}},
  {"name":"Banner","position":[0,4.9,-5],"components":{"SeeThrough":{},
    "MeshRenderer":{"size":[14,1,0.2],"materials":["PaintRed"]}},
   "children":[{"name":"Post","position":[7,-2.4,0],"components":{
    "MeshRenderer":{"mesh":"cylinder","size":[0.2,5,0.2],"materials":["PaintBlue","PaintRed"]}}}]},
  {"name":"Aside","position":[30,4.9,-5],"components":{"SeeThrough":{},
    "MeshRenderer":{"size":[14,1,0.2],"materials":["PaintRed"]}}})";

TEST(CameraViews, TheChaseViewLooksThroughABannerThatFadesWhileInTheWay) {
  Drive d(kBannerBehind);
  Transform& cam = d.object("Cam").transform();
  auto opacityOf = [&](const char* name, size_t slot = 0) {
    Object& o = *d.world().object(name);
    return o.get<MeshRenderer>()->material(slot)->color().w;
  };
  SeeThrough& banner = *d.object("Banner").get<SeeThrough>();
  d.seconds(1.0);
  EXPECT_LT(cam.position().z, -8.0f);  // kept its distance, behind the banner
  EXPECT_FLOAT_EQ(banner.opacity, banner.faded);
  EXPECT_FLOAT_EQ(opacityOf("Banner"), banner.faded);
  EXPECT_FLOAT_EQ(opacityOf("Post", 1), banner.faded);  // every slot, children too
  EXPECT_FLOAT_EQ(opacityOf("Aside"), 1.0f);                    // not in the way: untouched
  // Driven on, the banner is far behind and the camera's sight line clears it.
  d.input().pressKey(Key::Up);
  ASSERT_LT(d.secondsUntil(20.0, [&] { return d.position().z > 25.0f; }), 20.0);
  d.input().releaseKey(Key::Up);
  d.seconds(0.2);
  EXPECT_GT(banner.opacity, banner.faded);
  d.seconds(1.0);
  EXPECT_FLOAT_EQ(opacityOf("Banner"), 1.0f);
  EXPECT_FLOAT_EQ(opacityOf("Post"), 1.0f);
}

}  // namespace
}  // namespace bd
