// The Bullet physics backend: trigger contacts, the kinds of bodies, the
// terrain as ground, the character mover, objects leaving the world, and
// determinism.
#include "engine/physics/bullet/physics_bullet.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/bullet_world.h"

namespace bd {

// Writes every trigger contact its object hears into a shared journal.
class ContactProbe : public Component {
  BD_COMPONENT(ContactProbe)
 public:
  static std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
  }
  static void describe(ClassBuilder<ContactProbe>&) {}
  void onTriggerEnter(Object& other) override { journal().push_back(object().name() + " enter " + other.name()); }
  void onTriggerExit(Object& other) override { journal().push_back(object().name() + " exit " + other.name()); }
};
BD_REGISTER(ContactProbe)

namespace {

using Lines = std::vector<std::string>;

// An engine on the Bullet backend whose probes' journal starts empty.
class BulletWorld : public test::BulletWorld {
 public:
  BulletWorld() { ContactProbe::journal().clear(); }
  void load(const std::string& objects) { loadObjects(objects); }
  glm::vec3 position(const std::string& name) { return object(name)->transform().position(); }
  BulletPhysics& physics() { return bullet(); }
  Lines& journal() { return ContactProbe::journal(); }
};

// A zone at z = 10 and a body driving through it along z at 6 units a second.
constexpr const char* kZoneAndCar = R"(
  {"name":"Zone","position":[0,0,10],"components":{"Collider":{"isTrigger":true,"size":[4,2,2]},"ContactProbe":{}}},
  {"name":"Car","components":{"Rigidbody":{"velocity":[0,0,6]},"Collider":{"size":[2,1,3]},"ContactProbe":{}}})";

TEST(BulletTriggers, ADriveThroughAZoneBeginsAndEndsOneContactEach) {
  BulletWorld w;
  w.load(kZoneAndCar);
  w.frames(60);  // at 6 units a second the car's front reaches the zone in about a second
  EXPECT_TRUE(w.journal().empty());
  w.frames(60);
  EXPECT_EQ(w.journal(), (Lines{"Zone enter Car", "Car enter Zone"}));
  w.frames(120);
  EXPECT_EQ(w.journal(), (Lines{"Zone enter Car", "Car enter Zone", "Zone exit Car", "Car exit Zone"}));
}

TEST(BulletTriggers, ContactsBeginningTogetherAreReportedByInstanceId) {
  BulletWorld w;
  // Created out of name order; the zones overlap the standing body at once.
  w.load(R"(
    {"name":"Z3","position":[0,0,1],"components":{"Collider":{"isTrigger":true},"ContactProbe":{}}},
    {"name":"Body","components":{"Rigidbody":{"isKinematic":true},"Collider":{"size":[1,1,3]},"ContactProbe":{}}},
    {"name":"Z1","position":[0,0,-1],"components":{"Collider":{"isTrigger":true},"ContactProbe":{}}})");
  w.frames(3);
  EXPECT_EQ(w.journal(), (Lines{"Z3 enter Body", "Body enter Z3", "Body enter Z1", "Z1 enter Body"}));
}

// A zone turned 45 degrees is a diamond seen from above: a box near its
// corner may sit inside the zone's bounds and still not touch it.
TEST(BulletTriggers, TurnedZonesMeetOnlyWhatTheirFacesReach) {
  struct Case {
    const char* position;
    bool touches;
  };
  const Case cases[] = {
      {"[1.6,0,0]", true},     // into the diamond's corner
      {"[2.0,0,0]", false},    // clear of it
      {"[1.2,0,1.2]", true},   // the near corner just inside a slanted face
      {"[1.25,0,1.25]", false} // within the zone's bounds, outside its face
  };
  for (const Case& c : cases) {
    BulletWorld w;
    w.load(std::string(R"({"name":"Zone","rotation":[0,45,0],"components":{"Collider":{"isTrigger":true,"size":[2,2,2]},"ContactProbe":{}}},
      {"name":"Box","position":)") + c.position + R"(,"components":{"Rigidbody":{"isKinematic":true},"Collider":{}}})");
    w.frames(2);
    EXPECT_EQ(!w.journal().empty(), c.touches) << c.position;
  }
}

TEST(BulletTriggers, ABodyWithAnOffCentreShapeMovingThroughAZoneStaysInIt) {
  BulletWorld w;
  w.load(R"(
    {"name":"Ground","position":[0,-0.5,0],"components":{"Terrain":{"size":[80,80]}}},
    {"name":"Zone","position":[0,0,5],"components":{"Collider":{"isTrigger":true,"size":[10,4,20]},"ContactProbe":{}}},
    {"name":"Crate","position":[0,0,8],"components":{"Rigidbody":{"useGravity":true,"mass":10,"velocity":[0,0,3]},
      "Collider":{"size":[1,1,1],"center":[0,0.5,0]}}})");
  w.frames(90);
  EXPECT_EQ(w.journal(), (Lines{"Zone enter Crate"}));
}

TEST(BulletTriggers, StaticCollidersNeverTouchEachOther) {
  BulletWorld w;
  w.load(R"(
    {"name":"A","components":{"Collider":{"isTrigger":true,"size":[4,4,4]},"ContactProbe":{}}},
    {"name":"B","components":{"Collider":{"size":[4,4,4]},"ContactProbe":{}}})");
  w.frames(5);
  EXPECT_TRUE(w.journal().empty());
}

TEST(BulletTriggers, AColliderWithoutABodyThatTheGameMovesMeetsZones) {
  BulletWorld w;
  w.load(R"(
    {"name":"Zone","position":[0,0,5],"components":{"Collider":{"isTrigger":true,"size":[4,2,2]},"ContactProbe":{}}},
    {"name":"Truck","components":{"Collider":{"size":[2,2,4]}}})");
  for (int i = 0; i < 60; ++i) {
    Transform& t = w.object("Truck")->transform();
    t.setPosition(t.position() + glm::vec3(0, 0, 0.1f));
    w.frames(1);
  }
  EXPECT_EQ(w.journal(), (Lines{"Zone enter Truck"}));
  w.frames(10);
  EXPECT_EQ(w.journal(), (Lines{"Zone enter Truck"}));  // it stands in the zone: nothing more
}

TEST(BulletTriggers, SolidBodiesMeetingWithoutATriggerReportNothing) {
  BulletWorld w;
  w.load(R"(
    {"name":"A","components":{"Rigidbody":{"isKinematic":true},"Collider":{},"ContactProbe":{}}},
    {"name":"B","position":[0,0.5,0],"components":{"Rigidbody":{"isKinematic":true},"Collider":{},"ContactProbe":{}}})");
  w.frames(5);
  EXPECT_TRUE(w.journal().empty());
}

TEST(BulletTriggers, ATriggerOnAChildOfABodyIgnoresItsOwnBody) {
  BulletWorld w;
  w.load(R"(
    {"name":"Car","components":{"Rigidbody":{"velocity":[0,0,1]},"Collider":{"size":[2,1,4]},"ContactProbe":{}},
     "children":[{"name":"Sensor","components":{"Collider":{"isTrigger":true,"size":[3,2,6]},"ContactProbe":{}}}]},
    {"name":"Post","position":[0,0,5],"components":{"Collider":{"size":[0.5,3,0.5]},"ContactProbe":{}}})");
  w.frames(120);
  EXPECT_EQ(w.journal(), (Lines{"Sensor enter Post", "Post enter Sensor"}));
}

TEST(BulletWorldMembership, LeavingObjectsLeaveTheWorldAndEndTheirContacts) {
  BulletWorld w;
  w.load(R"(
    {"name":"Zone","components":{"Collider":{"isTrigger":true,"size":[4,2,4]},"ContactProbe":{}}},
    {"name":"Box","components":{"Rigidbody":{"isKinematic":true},"Collider":{},"ContactProbe":{}}},
    {"name":"Other","position":[0,0,1],"components":{"Rigidbody":{"isKinematic":true},"Collider":{},"ContactProbe":{}}})");
  w.frames(1);
  EXPECT_EQ(w.physics().objectCount(), 3);
  EXPECT_EQ(w.journal().size(), 4u);
  w.journal().clear();

  // Switched off: the one still there hears the contact end.
  w.object("Box")->setActive(false);
  w.frames(1);
  EXPECT_EQ(w.physics().objectCount(), 2);
  EXPECT_EQ(w.journal(), (Lines{"Zone exit Box"}));
  w.object("Box")->setActive(true);
  w.frames(1);
  EXPECT_EQ(w.journal(), (Lines{"Zone exit Box", "Zone enter Box", "Box enter Zone"}));
  w.journal().clear();

  // Destroyed: gone from the world, and nobody hears of it.
  w.engine().destroy(w.object("Other"));
  w.frames(2);
  EXPECT_EQ(w.physics().objectCount(), 2);
  EXPECT_TRUE(w.journal().empty());
  EXPECT_EQ(w.physics().bodyOf(*w.object("Zone")) != nullptr, true);
}

TEST(BulletWorldMembership, AResizedTriggerIsRebuilt) {
  BulletWorld w;
  w.load(R"(
    {"name":"Zone","components":{"Collider":{"isTrigger":true,"size":[1,1,1]},"ContactProbe":{}}},
    {"name":"Box","position":[0,0,3],"components":{"Rigidbody":{"isKinematic":true},"Collider":{}}})");
  w.frames(2);
  EXPECT_TRUE(w.journal().empty());
  w.object("Zone")->get<Collider>()->size = glm::vec3(8.0f);
  w.engine().structureTouched(*w.object("Zone"));  // as code that resizes a running collider must
  w.frames(1);
  EXPECT_EQ(w.journal(), (Lines{"Zone enter Box"}));
}

TEST(BulletWorldMembership, ATriggerScaledUpThroughItsParentIsRebuilt) {
  BulletWorld w;
  w.load(R"(
    {"name":"Holder","children":[
      {"name":"Zone","components":{"Collider":{"isTrigger":true,"size":[1,1,1]},"ContactProbe":{}}}]},
    {"name":"Box","position":[0,0,3],"components":{"Rigidbody":{"isKinematic":true},"Collider":{}}})");
  w.frames(2);
  EXPECT_TRUE(w.journal().empty());
  w.object("Holder")->transform().setLocalScale(glm::vec3(8.0f));
  w.frames(1);
  EXPECT_EQ(w.journal(), (Lines{"Zone enter Box"}));
}

TEST(BulletBodies, ADrivenBodyMovesByItsVelocityEveryStepAndIsNotPushed) {
  BulletWorld w;
  w.load(R"(
    {"name":"Ground","position":[0,-0.5,0],"components":{"Terrain":{"size":[50,50]}}},
    {"name":"Car","components":{"Rigidbody":{"velocity":[0,0,3]},"Collider":{"size":[2,1,4]}}},
    {"name":"Crate","position":[0,0,4],"components":{"Rigidbody":{"useGravity":true,"mass":50},"Collider":{}}})");
  w.frames(60);
  EXPECT_NEAR(w.position("Car").z, 3.0f, 1e-4f);
  EXPECT_NEAR(w.position("Car").x, 0.0f, 1e-6f);
  EXPECT_EQ(w.position("Car").y, 0.0f);
  // The crate in its way was shoved ahead of its front.
  EXPECT_GT(w.position("Crate").z, w.position("Car").z + 2.0f + 0.4f);
}

TEST(BulletBodies, AKinematicBodyFollowsItsTransformAndIgnoresItsVelocity) {
  BulletWorld w;
  w.load(R"({"name":"Lift","components":{"Rigidbody":{"isKinematic":true,"velocity":[5,0,0]},"Collider":{}}})");
  w.frames(30);
  EXPECT_EQ(w.position("Lift"), glm::vec3(0.0f));
}

TEST(BulletBodies, ADynamicBodyTakesTheVelocityTheGameSets) {
  BulletWorld w;
  w.load(R"(
    {"name":"Ground","components":{"Terrain":{"size":[100,100]}}},
    {"name":"Crate","position":[0,0.5,0],"components":{"Rigidbody":{"useGravity":true},"Collider":{}}})");
  w.frames(30);
  w.object("Crate")->get<Rigidbody>()->velocity = glm::vec3(4, 0, 0);
  w.frames(1);
  EXPECT_GT(w.position("Crate").x, 0.05f);
  EXPECT_LT(w.object("Crate")->get<Rigidbody>()->velocity.x, 4.0f);  // friction slows it, read back
}

TEST(BulletTerrain, BodiesComeToRestOnTheSlopedGround) {
  BulletWorld w;
  w.load(R"(
    {"name":"Ground","position":[0,2,0],"components":{"Terrain":{"size":[60,60],"baseHeight":1,"slope":[0.1,0]}}},
    {"name":"Crate","position":[10,20,5],"components":{"Rigidbody":{"useGravity":true,"mass":5},"Collider":{"size":[1,1,1]}}},
    {"name":"Lost","position":[40,20,0],"components":{"Rigidbody":{"useGravity":true},"Collider":{}}})");
  w.frames(240);
  Terrain* ground = w.object("Ground")->get<Terrain>();
  glm::vec3 crate = w.position("Crate");
  // Resting (perhaps slid a little down the slope), its centre half a unit up.
  EXPECT_NEAR(crate.y - ground->sampleHeight(crate), 0.5f, 0.08f);
  EXPECT_NEAR(w.physics().terrainHeight(w.engine(), {10, 0, 5}), 2 + 1 + 0.1f * 10, 1e-5f);
  // Beyond the terrain's edge there is no ground.
  EXPECT_LT(w.position("Lost").y, -20.0f);
}

// A walker at the origin and a wall across x = 3.
constexpr const char* kWalkerAndWall = R"(
  {"name":"Walker","components":{"CharacterController":{"radius":0.4,"height":1.8}}},
  {"name":"Wall","position":[3,1.5,0],"components":{"Collider":{"size":[1,3,20]}}})";

glm::vec3 walk(BulletWorld& w, glm::vec3 perFrame, int frames) {
  auto* mover = w.object("Walker")->get<CharacterController>();
  for (int i = 0; i < frames; ++i) {
    mover->move(perFrame);
    w.frames(1);
  }
  return w.position("Walker");
}

TEST(BulletCharacter, AWallStopsTheMoverAtItsFace) {
  BulletWorld w;
  w.load(kWalkerAndWall);
  w.frames(1);
  glm::vec3 at = walk(w, {0.05f, 0, 0}, 120);
  EXPECT_NEAR(at.x, 2.5f - 0.4f, 0.03f);
  EXPECT_EQ(at.y, 0.0f);
  // Pushing on changes nothing.
  EXPECT_EQ(walk(w, {0.05f, 0, 0}, 30), at);
  // Away from the wall it is free at once.
  EXPECT_LT(walk(w, {-0.05f, 0, 0}, 1).x, at.x - 0.04f);
}

TEST(BulletCharacter, AMoverSlidesAlongAWallItMeetsAtAnAngle) {
  BulletWorld w;
  w.load(kWalkerAndWall);
  w.frames(1);
  glm::vec3 at = walk(w, {0.05f, 0, 0.05f}, 120);
  EXPECT_NEAR(at.x, 2.1f, 0.03f);
  EXPECT_GT(at.z, 5.0f);  // kept the part of its motion along the wall
}

TEST(BulletCharacter, KerbsTriggersAndOtherWalkersDoNotStopIt) {
  BulletWorld w;
  w.load(R"(
    {"name":"Walker","components":{"CharacterController":{}}},
    {"name":"Kerb","position":[2,0.1,0],"components":{"Collider":{"size":[0.5,0.2,10]}}},
    {"name":"Zone","position":[4,1,0],"components":{"Collider":{"isTrigger":true,"size":[1,2,10]}}},
    {"name":"Stranger","position":[6,0,0],"components":{"CharacterController":{}}})");
  w.frames(1);
  EXPECT_NEAR(walk(w, {0.1f, 0, 0}, 80).x, 8.0f, 1e-3f);
}

TEST(BulletCharacter, BeforeTheFirstStepTheMoverAlreadySeesTheWalls) {
  BulletWorld w;
  w.load(kWalkerAndWall);
  auto* mover = w.object("Walker")->get<CharacterController>();
  mover->move({10, 0, 0});
  EXPECT_NEAR(w.position("Walker").x, 2.1f, 0.03f);
}

// Cars, falling crates and walkers: everything that moves.
constexpr const char* kBusyScene = R"(
  {"name":"Ground","components":{"Terrain":{"size":[80,80],"slope":[0.05,0.02]}}},
  {"name":"Car","position":[0,1,-10],"components":{"Rigidbody":{"velocity":[0,0,4]},"Collider":{"size":[2,1.5,4]}}},
  {"name":"C1","position":[0.3,3,0],"rotation":[10,20,30],"components":{"Rigidbody":{"useGravity":true},"Collider":{}}},
  {"name":"C2","position":[0,5,0.2],"components":{"Rigidbody":{"useGravity":true},"Collider":{"shape":"sphere"}}},
  {"name":"C3","position":[-0.2,7,0],"components":{"Rigidbody":{"useGravity":true},"Collider":{"shape":"capsule","size":[0.8,2,0.8]}}},
  {"name":"Walker","position":[-5,0,0],"components":{"CharacterController":{}}},
  {"name":"Wall","position":[-2.5,1,0],"rotation":[0,30,0],"components":{"Collider":{"size":[0.5,2,6]}}})";

std::vector<glm::vec3> runBusyScene(double frameTime, double seconds, bool walk = true) {
  BulletWorld w;
  w.load(kBusyScene);
  int frames = static_cast<int>(seconds / frameTime + 0.5);
  for (int i = 0; i < frames; ++i) {
    if (walk) w.object("Walker")->get<CharacterController>()->move(glm::vec3(3, 0, 1) * static_cast<float>(frameTime));
    w.frames(1, frameTime);
  }
  std::vector<glm::vec3> out;
  for (const char* name : {"Car", "C1", "C2", "C3"}) out.push_back(w.position(name));
  return out;
}

TEST(BulletDeterminism, TheSameInputsGiveIdenticalPositions) {
  std::vector<glm::vec3> first = runBusyScene(1.0 / 60.0, 10.0);
  std::vector<glm::vec3> second = runBusyScene(1.0 / 60.0, 10.0);
  EXPECT_EQ(first, second);
  EXPECT_GT(first[1].y, 0.0f);  // the crates came to rest on the ground, not below it
}

TEST(BulletDeterminism, TheFrameRateDoesNotChangeTheBodies) {
  // The walker stands: it moves once a frame, not once a step.
  EXPECT_EQ(runBusyScene(1.0 / 30.0, 4.0, false), runBusyScene(1.0 / 120.0, 4.0, false));
}

}  // namespace
}  // namespace bd
