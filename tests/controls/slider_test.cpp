/*
 * Checks that the follower keeps the distance it had from its target at the start and eases after
 * the target when it moves. The first frame fixes the offset, so it must run before a test moves
 * the target.
 */
#include "controls/slider.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace bd {
namespace {

TEST(Slider, KeepsItsStartingDistanceAndCatchesUpWithoutOvershoot) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Target","position":[10,0,0]},
                        {"name":"Follower","position":[0,0,1],"components":{"slider":{"target":"Target"}}}]})");
  w.frames(1);
  // Follower minus target: (0,0,1) - (10,0,0).
  EXPECT_EQ(w.component<slider>("Follower")->offset, glm::vec3(-10, 0, 1));

  w.object("Target")->transform().setPosition({20, 4, 0});
  // The target's new place plus the offset: (20,4,0) + (-10,0,1).
  const glm::vec3 goal(10, 4, 1);
  float lastGap = glm::length(goal - w.object("Follower")->transform().position());
  for (int i = 0; i < 240; ++i) {
    w.frames(1);
    glm::vec3 p = w.object("Follower")->transform().position();
    float gap = glm::length(goal - p);
    // Equality is allowed, since a frame may leave the follower where it was.
    EXPECT_LE(gap, lastGap);
    EXPECT_LE(p.x, goal.x + 1e-4f);
    EXPECT_LE(p.y, goal.y + 1e-4f);
    lastGap = gap;
  }
  EXPECT_LT(lastGap, 1e-3f);
}

TEST(Slider, HoldsStillWhileThePhysicsIsPaused) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Target"},
                        {"name":"Follower","components":{"slider":{"target":"Target"}}}]})");
  w.frames(1);
  w.object("Target")->transform().setPosition({5, 0, 0});
  w.engine().time().setTimeScale(0.0f);
  w.seconds(1.0);
  EXPECT_EQ(w.object("Follower")->transform().position(), glm::vec3(0));
}

}  // namespace
}  // namespace bd
