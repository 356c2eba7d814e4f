/*
 * Runs a spawner that releases light rays one after another between a lamp and a floor point, and
 * checks their timing, number and shape. One scene text serves all tests, with the number of rays
 * as its only variable. Stepping the world's frames drives both the spawning and the fade of rays
 * already out, so the tests read the spawner's list or a ray's line after a chosen time.
 */
#include "effects/light_beams.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/render.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The two ends have different radii and widths, and the axes different ranges, so values swapped
// between them would show up in the checks.
std::string beamsScene(int numRays) {
  return R"({"objects":[
    {"name":"Lamp","position":[0,10,0]},
    {"name":"Floor","position":[4,0,2]},
    {"name":"Ray","active":false,"components":{"RayBehavior":{},"LineRenderer":{},
      "Animation":{"clips":["RayAlphaCurve"],"lengths":[2]}}},
    {"name":"Beams","components":{"LightBeamsControlScript":{"SourceObject":"Lamp","TargetObject":"Floor",
      "RayPrefab":"Ray","RayColor":[1,0.9,0.5,1],"PositionRange":[1,2,3],"RadiusA":0.5,"RadiusB":2,
      "WidthA":0.2,"WidthB":1.5,"FadeSpeed":1,"NumRays":)" +
         std::to_string(numRays) + "}}}]}";
}

// The template is itself named Ray but is inactive, so the test for activity leaves it out and
// counts the spawned copies.
int rayObjects(test::TestWorld& w) {
  int n = 0;
  for (Object* o : w.engine().allObjects()) n += (o->name() == "Ray" && o->activeSelf()) ? 1 : 0;
  return n;
}

TEST(LightBeams, FirstRayAtStartAndTheTenthAboutTwoPointSevenSecondsLater) {
  test::TestWorld w;
  w.load(beamsScene(10));
  auto* beams = w.component<LightBeamsControlScript>("Beams");
  w.frames(1);
  EXPECT_EQ(beams->spawned(), 1);
  const double dt = 1.0 / 60.0;
  double t = dt;
  // Nine gaps follow the first ray, so a total of about 2.7 seconds means 0.3 seconds per gap on
  // average. The ten-second limit ends the loop if the spawner stalls.
  while (beams->spawned() < 10 && t < 10.0) {
    w.frames(1);
    t += dt;
  }
  EXPECT_GT(t, 2.65);
  EXPECT_LT(t, 2.8);
  w.seconds(3.0);
  EXPECT_EQ(beams->spawned(), 10);
  EXPECT_EQ(rayObjects(w), 10);
  for (const auto& ray : beams->spawnedRays()) EXPECT_TRUE(ray);
}

TEST(LightBeams, NoRaysAtAll) {
  test::TestWorld w;
  w.load(beamsScene(0));
  w.seconds(5.0);
  EXPECT_EQ(rayObjects(w), 0);
  EXPECT_TRUE(w.component<LightBeamsControlScript>("Beams")->spawnedRays().empty());
}

TEST(LightBeams, RaysTakeTheSpawnerValuesAndDrawBetweenTheEnds) {
  test::TestWorld w;
  w.load(beamsScene(3));
  w.frames(2);
  RayBehavior* ray = w.component<LightBeamsControlScript>("Beams")->spawnedRays()[0].get();
  ASSERT_NE(ray, nullptr);
  auto* line = ray->object().get<LineRenderer>();
  const glm::vec3 off = ray->offset();
  // A ray's end lies at its object plus the shared offset times that end's radius. An offset of
  // (1, 0, 0) would give (0.5, 10, 0) at the lamp and (6, 0, 2) at the floor.
  EXPECT_NEAR(glm::distance(line->points[0], glm::vec3(0, 10, 0) + off * 0.5f), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(line->points[1], glm::vec3(4, 0, 2) + off * 2.0f), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(line->startWidth, 0.2f);
  EXPECT_FLOAT_EQ(line->endWidth, 1.5f);
  EXPECT_EQ(glm::vec3(line->startColor), glm::vec3(1, 0.9f, 0.5f));

  // The ray keeps its line when an end moves; the fade clip drives the alpha.
  w.object("Floor")->transform().setPosition(glm::vec3(50, 0, 0));
  w.seconds(1.0);
  EXPECT_NEAR(glm::distance(line->points[1], glm::vec3(4, 0, 2) + off * 2.0f), 0.0f, 1e-5f);
  EXPECT_NEAR(line->startColor.a, 1.0f, 0.02f);
  EXPECT_FLOAT_EQ(line->endColor.a, line->startColor.a);
  // By now about 2.5 seconds have passed, beyond the clip's two, so the alpha rests at zero after
  // its peak near the middle.
  w.seconds(1.5);
  EXPECT_NEAR(line->startColor.a, 0.0f, 1e-3f);
}

TEST(LightBeams, ResetRayDrawsOffsetsInsideTheRange) {
  test::TestWorld w;
  w.load(beamsScene(1));
  w.frames(1);
  RayBehavior* ray = w.component<LightBeamsControlScript>("Beams")->spawnedRays()[0].get();
  // Holds the largest distance seen on each axis. With the first range used throughout, y could
  // not pass 1 and would miss its 1.6.
  glm::vec3 spread{0.0f};
  for (int i = 0; i < 200; ++i) {
    ray->ResetRay();
    const glm::vec3 o = ray->offset();
    ASSERT_LE(std::abs(o.x), 1.0f);
    ASSERT_LE(std::abs(o.y), 2.0f);
    ASSERT_LE(std::abs(o.z), 3.0f);
    spread = glm::max(spread, glm::abs(o));
  }
  // Each axis uses its own range, not the first one's.
  EXPECT_GT(spread.x, 0.8f);
  EXPECT_GT(spread.y, 1.6f);
  EXPECT_GT(spread.z, 2.4f);
}

}  // namespace
}  // namespace bd
