// Pedestrians: the circuit of four route points, the pauses and their wait
// routines, the clips, and the feet kept on the terrain.
#include "traffic/pedestrian.h"

#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/physics.h"
#include "support/test_world.h"

namespace bd {
namespace {

// A sloped terrain (height 1 + 0.1 x + 0.05 z) and a square circuit of side 20
// with its points on the ground.
std::string pedestrianScene(glm::vec3 start) {
  auto vec = [](glm::vec3 v) {
    return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "]";
  };
  return R"({"objects":[
    {"name":"Ground","components":{"Terrain":{"baseHeight":1,"slope":[0.1,0.05]}}},
    {"name":"P1","position":[0,1,0]},
    {"name":"P2","position":[20,3,0]},
    {"name":"P3","position":[20,4,20]},
    {"name":"P4","position":[0,2,20]},
    {"name":"Walker","position":)" +
         vec(start) + R"(,"components":{
       "Animation":{"clips":["Walk","Idle"],"lengths":[100,100]},
       "waypointstraffic":{"starttarget":"P1","target2":"P2","target3":"P3","target4":"P4"}}}]})";
}

float groundAt(glm::vec3 p) { return 1.0f + 0.1f * p.x + 0.05f * p.z; }

class Pedestrian : public ::testing::Test {
 protected:
  void make(glm::vec3 start) {
    w.load(pedestrianScene(start));
    walker = w.component<waypointstraffic>("Walker");
    anim = w.component<Animation>("Walker");
  }
  glm::vec3 position() { return w.object("Walker")->transform().position(); }
  void place(glm::vec3 p) { w.object("Walker")->transform().setPosition(p); }
  test::TestWorld w;
  waypointstraffic* walker = nullptr;
  Animation* anim = nullptr;
};

TEST_F(Pedestrian, PlacedNearTheFirstPointItIdlesOneSecondThenWalksToTheSecond) {
  make({1, 1.1f, 1});
  w.frames(1);
  EXPECT_EQ(anim->current, "Idle");
  EXPECT_FALSE(walker->starttar);
  w.frames(59);
  EXPECT_EQ(walker->number, 0.0f);
  EXPECT_EQ(w.engine().pendingCalls(), 1u);  // the first approach starts one wait only
  w.frames(1);
  EXPECT_EQ(walker->number, 1.0f);
  glm::vec3 before = position();
  w.frames(1);
  EXPECT_EQ(anim->current, "Walk");
  EXPECT_GT(position().x, before.x);
}

TEST_F(Pedestrian, TheHeightIsTakenFromTheTerrainBeforeTheStageIsHandled) {
  // 2.9 units from P1 across the ground, but 40 units above it: only a snapped
  // position is close enough to idle at once.
  make({2.9f, 41.0f, 0});
  w.frames(1);
  EXPECT_FLOAT_EQ(position().y, groundAt({2.9f, 0, 0}));
  EXPECT_EQ(anim->current, "Idle");
  // Also while pausing.
  place({2.0f, 15.0f, 1.0f});
  w.frames(1);
  EXPECT_FLOAT_EQ(position().y, groundAt({2.0f, 0, 1.0f}));
  EXPECT_EQ(walker->number, 0.0f);
}

TEST_F(Pedestrian, WalkingUphillFollowsTheGroundEveryFrame) {
  make({0, 1, 0});
  walker->starttar = false;
  walker->number = 1.0f;  // to P2, along the slope
  for (int i = 0; i < 120; ++i) {
    glm::vec3 from = position();
    w.frames(1);
    // Snapped where the frame began; the step itself is horizontal.
    ASSERT_FLOAT_EQ(position().y, groundAt(from)) << "frame " << i;
    ASSERT_NEAR(glm::length(glm::vec2(position().x - from.x, position().z - from.z)), 3.0f / 60.0f, 1e-4f);
  }
  EXPECT_EQ(anim->current, "Walk");
  EXPECT_EQ(anim->playCount, 1);  // one clip going on, not restarted every frame
}

struct PauseCase {
  const char* point;
  bool firstApproach;
  float stage;
  int pauseFrames;  // at 60 frames a second
  float next;
};

TEST_F(Pedestrian, PausesOneSecondAtPointsOneAndThreeAndHalfASecondAtTwoAndFour) {
  const PauseCase cases[] = {
      {"P1", true, 0, 60, 1}, {"P2", false, 1, 30, 2}, {"P3", false, 2, 60, 3},
      {"P4", false, 3, 30, 4}, {"P1", false, 4, 60, 1},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(std::string(c.point) + " at stage " + std::to_string(c.stage));
    test::TestWorld fresh;
    fresh.load(pedestrianScene(glm::vec3(0)));
    auto* p = fresh.component<waypointstraffic>("Walker");
    p->starttar = c.firstApproach;
    p->number = c.stage;
    fresh.object("Walker")->transform().setPosition(fresh.object(c.point)->transform().position());
    fresh.frames(c.pauseFrames);
    EXPECT_EQ(p->number, c.stage);
    EXPECT_EQ(fresh.component<Animation>("Walker")->current, "Idle");
    fresh.frames(1);
    EXPECT_EQ(p->number, c.next);
  }
}

TEST_F(Pedestrian, EveryFrameNearAPointStartsOneMoreWait) {
  make({20, 3, 0});
  walker->starttar = false;
  walker->number = 1.0f;
  // Frames of 0.06 s: the first wait of 0.5 s ends in the tenth frame.
  w.frames(9, 0.06);
  EXPECT_EQ(w.engine().pendingCalls(), 9u);
  EXPECT_EQ(walker->number, 1.0f);
  w.frames(1, 0.06);
  EXPECT_EQ(walker->number, 2.0f);
  EXPECT_EQ(w.engine().pendingCalls(), 9u);  // ten started, one ended
  // The other nine end one by one, writing 2 again, while it walks to P3.
  for (int i = 0; i < 9; ++i) {
    w.frames(1, 0.06);
    EXPECT_EQ(walker->number, 2.0f);
    EXPECT_EQ(anim->current, "Walk");
  }
  EXPECT_EQ(w.engine().pendingCalls(), 0u);
  EXPECT_LT(walker->distance, 20.0f - 1.0f);  // P3 lies 20 units from P2
}

TEST_F(Pedestrian, WalksTheCircuitTwoThreeFourOneForEver) {
  make({-6, 0, -6});
  std::vector<float> stages;
  for (int i = 0; i < 60 * 80; ++i) {
    w.frames(1);
    if (stages.empty() || stages.back() != walker->number) stages.push_back(walker->number);
  }
  ASSERT_GE(stages.size(), 7u);
  EXPECT_EQ(std::vector<float>(stages.begin(), stages.begin() + 7), (std::vector<float>{0, 1, 2, 3, 4, 1, 2}));
}

}  // namespace
}  // namespace bd
