#include "level/pickup_stage.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "support/test_world.h"

namespace bd {
namespace {

// A point turned a quarter round, its film's truck standing 2.65 m behind the
// film's origin, and the player's blue truck stopped elsewhere, facing east.
const char* kScene = R"({
  "materials": {"Blue": {"_Color": [0, 0, 1, 1]}, "Plain": {"_Color": [1, 1, 1, 1]}},
  "objects": [
    {"name": "Player", "position": [20, 0.5, 7], "rotation": [0, 90, 0], "children": [
      {"name": "PlayerBody", "position": [0, 2, -1], "components": {"MeshRenderer": {"materials": ["Blue"]}}},
      {"name": "Wheel", "components": {"MeshRenderer": {"visible": false}}}]},
    {"name": "Point", "position": [3, 0, 4], "rotation": [0, -90, 0],
     "components": {"PickupStage": {"camera": "./AnimationCamera", "stage": "./TruckModel", "truckAt": [0, 0, -2.65],
                                    "player": "Player", "playerBody": "Player/PlayerBody"}},
     "children": [
       {"name": "AnimationCamera", "active": false, "position": [6, 4, 6], "rotation": [15, -145, 0]},
       {"name": "TruckModel", "active": false, "children": [
         {"name": "Film", "children": [
           {"name": "Truck", "position": [0, 0, -2.65], "children": [
             {"name": "Body", "position": [0, 2, -1], "components": {"MeshRenderer": {"materials": ["Plain"]}}}]},
           {"name": "Bin", "position": [2.65, 0, -1.2], "components": {"MeshRenderer": {}}}]}]}]}
  ]})";

class StageWorld : public test::TestWorld {
 public:
  StageWorld() {
    load(kScene);
    frames(1);
  }
  bool drawn(const char* name) { return component<MeshRenderer>(name)->visible; }
  Transform& at(const char* name) { return object(name)->transform(); }
  // What the point's pick-up does to start and end its film.
  void filmStarts() {
    object("TruckModel")->setActive(true);
    object("AnimationCamera")->setActive(true);
  }
  void filmEnds() { object("AnimationCamera")->setActive(false); }
  // The camera's place and view as the film's truck sees them.
  std::pair<glm::vec3, glm::vec3> cameraFromTruck() {
    const glm::mat4 toTruck = at("Truck").worldToLocal();
    return {glm::vec3(toTruck * glm::vec4(at("AnimationCamera").position(), 1.0f)),
            glm::vec3(toTruck * glm::vec4(at("AnimationCamera").forward(), 0.0f))};
  }
};

void expectNear(glm::vec3 a, glm::vec3 b, const char* what) {
  EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-3f) << what << ": " << a.x << " " << a.y << " " << a.z << " vs " << b.x
                                                << " " << b.y << " " << b.z;
}

TEST(PickupStage, TheFilmsTruckStandsWhereThePlayerStoppedAndIsTheOnlyTruckDrawn) {
  StageWorld w;
  const auto framing = w.cameraFromTruck();
  w.filmStarts();
  w.frames(1);
  // In the frame the film starts the player's truck is not drawn; every
  // object stays as active as it was.
  EXPECT_FALSE(w.drawn("PlayerBody"));
  EXPECT_TRUE(w.object("Player")->activeInHierarchy());
  EXPECT_TRUE(w.drawn("Body"));
  EXPECT_TRUE(w.drawn("Bin"));
  expectNear(w.at("Truck").position(), w.at("Player").position(), "the film's truck");
  expectNear(w.at("Truck").forward(), w.at("Player").forward(), "its heading");
  // The film's bins came along: on the truck's right (south, as it faces east), a little ahead.
  expectNear(w.at("Bin").position(), w.at("Player").position() + glm::vec3(1.45f, 0, -2.65f), "a bin");
  // The camera frames the truck as it framed the film's own place.
  const auto moved = w.cameraFromTruck();
  expectNear(moved.first, framing.first, "the camera's place from the truck");
  expectNear(moved.second, framing.second, "the camera's view from the truck");
  // In the player's paint.
  EXPECT_EQ(w.component<MeshRenderer>("Body")->material(0)->color(), glm::vec4(0, 0, 1, 1));

  w.filmEnds();
  w.frames(1);
  EXPECT_TRUE(w.drawn("PlayerBody"));
  EXPECT_FALSE(w.drawn("Body"));
  EXPECT_FALSE(w.drawn("Bin"));
  EXPECT_TRUE(w.object("TruckModel")->activeInHierarchy());
  // A renderer the scene keeps hidden stays hidden.
  EXPECT_FALSE(w.drawn("Wheel"));
}

TEST(PickupStage, EachFilmStartsFromThePlayersPlaceOfThatMoment) {
  StageWorld w;
  w.filmStarts();
  w.frames(1);
  w.filmEnds();
  w.frames(1);
  w.at("Player").setPosition({-4, 1, 30});
  w.at("Player").setRotation(glm::angleAxis(glm::radians(200.0f), glm::vec3(0, 1, 0)));
  w.filmStarts();
  w.frames(1);
  expectNear(w.at("Truck").position(), w.at("Player").position(), "the second film's truck");
  expectNear(w.at("Truck").forward(), w.at("Player").forward(), "its heading");
  EXPECT_TRUE(w.drawn("Body"));
  EXPECT_FALSE(w.drawn("PlayerBody"));
}

// A driver stops where the film's truck stands as the scene placed it; a
// film that carried the stage off to the player does not move that place.
TEST(PickupStage, TheSpotToStopOnIsTheFilmTrucksPlaceInTheSceneBeforeAndAfterAFilm) {
  StageWorld w;
  const glm::vec3 scenePlace = w.at("Truck").position(), sceneHeading = w.at("Truck").forward();
  for (bool filmed : {false, true}) {
    if (filmed) {
      w.filmStarts();
      w.frames(1);
      ASSERT_GT(glm::distance(w.at("Truck").position(), scenePlace), 1.0f) << "the film moved its truck";
    }
    const PickupStage::Spot spot = w.component<PickupStage>("Point")->filmSpot();
    expectNear(spot.position, scenePlace, filmed ? "the spot after a film" : "the spot");
    expectNear(spot.forward, sceneHeading, filmed ? "its heading after a film" : "its heading");
  }
}

TEST(PickupStage, ThePlayersTruckIsDrawnAgainWhenThePointSwitchesOff) {
  StageWorld w;
  w.filmStarts();
  w.frames(1);
  w.object("Point")->setActive(false);
  w.frames(1);
  EXPECT_TRUE(w.drawn("PlayerBody"));
}

}  // namespace
}  // namespace bd
