/*
 * Checks that the guide turns toward the target its prefs markers select, and that the arrow
 * beneath it stays level while pointing the same way along the ground. guideScene writes a scene
 * with 25 targets, and GuideWorld loads it and runs one frame so that the guide has started. A
 * test then sets markers, runs a frame and compares the guide's forward direction with the
 * direction to a target. Markers have to be set after that first frame, because the start clears
 * one of them.
 */
#include "level/look_at_behaviour.h"

#include "level/guide_arrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/prefs.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The guide at the origin and 25 targets T1..T25 on a circle around it, each
// in a direction of its own.
std::string guideScene() {
  std::string targets, fields;
  for (int i = 1; i <= 25; ++i) {
    // Steps of 13 degrees from +z toward +x end at 325, short of a full turn, so no two targets
    // share a direction.
    float a = glm::radians(13.0f * static_cast<float>(i));
    targets += R"({"name":"T)" + std::to_string(i) + R"(","position":[)" + std::to_string(10 * std::sin(a)) +
               ",0," + std::to_string(10 * std::cos(a)) + "]},";
    fields += R"("Target)" + std::to_string(i) + R"(":"T)" + std::to_string(i) + "\",";
  }
  // Drops the comma after the last field. The list of targets keeps its own, since the Guide
  // object follows it in the array.
  fields.pop_back();
  return R"({"objects":[)" + targets + R"({"name":"Guide","components":{"LookAtBehaviour":{)" + fields + "}}}]}";
}

class GuideWorld : public test::TestWorld {
 public:
  GuideWorld() {
    load(guideScene());
    frames(1);
  }
  LookAtBehaviour& guide() { return *component<LookAtBehaviour>("Guide"); }
  glm::vec3 forward() { return object("Guide")->transform().forward(); }
  // Whether the guide faces target Tn.
  bool faces(int n) {
    glm::vec3 to = glm::normalize(object("T" + std::to_string(n))->transform().position());
    // The guide stands at the origin, so a target's position is also its direction. A cosine of
    // 0.9999 allows about 0.8 degrees, and neighbours are 13 apart, so only one target can pass.
    return glm::dot(forward(), to) > 0.9999f;
  }
  void onlyMarker(const std::string& marker) {
    // Any other marker still set could win over the one under test.
    prefs().deleteAll();
    prefs().setInt(marker, 1);
    frames(1);
  }
};

struct GoalCase {
  const char* marker;
  int target;
};

class GuideGoal : public ::testing::TestWithParam<GoalCase> {};

TEST_P(GuideGoal, EachMarkerTurnsTheGuideTowardItsPlace) {
  GuideWorld w;
  w.onlyMarker(GetParam().marker);
  EXPECT_TRUE(w.faces(GetParam().target)) << GetParam().marker;
}

// Target numbers don't follow the levels throughout: level 1 uses 15, while level 2 uses 1 and 2.
// Setting "point2 is disable" to 1 sends the guide to target 2.
INSTANTIATE_TEST_SUITE_P(
    AllMarkers, GuideGoal,
    ::testing::Values(GoalCase{"level2 is active", 1}, GoalCase{"level1 is active", 15},
                      GoalCase{"point2 is disable", 2}, GoalCase{"level3 is active", 3},
                      GoalCase{"level3 point2 is active", 4}, GoalCase{"level3 point3 is active", 5},
                      GoalCase{"level4 is active", 6}, GoalCase{"level4 point2 is active", 7},
                      GoalCase{"level4 point3 is active", 8}, GoalCase{"level4 point4 is active", 9},
                      GoalCase{"level5 is active", 10}, GoalCase{"level5 point2 is active", 11},
                      GoalCase{"level5 point3 is active", 12}, GoalCase{"level5 point4 is active", 13},
                      GoalCase{"level5 point5 is active", 14}, GoalCase{"level6 is active", 16},
                      GoalCase{"level6 point2 is active", 17}, GoalCase{"level6 point3 is active", 18},
                      GoalCase{"level7 is active", 19}, GoalCase{"level7 point2 is active", 20},
                      GoalCase{"level7 point3 is active", 21}, GoalCase{"level8 is active", 22},
                      GoalCase{"level8 point2 is active", 23}, GoalCase{"level8 point3 is active", 24},
                      GoalCase{"lastpoint", 25}));

TEST(Guide, StartClearsLevelTwosSecondMarker) {
  test::TestWorld w;
  // Stored before the scene loads, so the start finds it at 1. GuideWorld would run its first
  // frame too soon for this.
  w.prefs().setInt("point2 is disable", 1);
  w.load(guideScene());
  w.frames(1);
  EXPECT_EQ(w.prefs().getInt("point2 is disable"), 0);
}

TEST(Guide, LevelTwoTurnsTwiceAndTheSecondTurnShows) {
  GuideWorld w;
  w.prefs().setInt("level2 is active", 1);
  // Both of level 2's markers are set. The guide turns to T1 and then to T2 within the frame, and
  // the later turn is the one that stays.
  w.prefs().setInt("point2 is disable", 1);
  w.frames(1);
  EXPECT_TRUE(w.faces(2));
  // With the drop-off next, the guide ends on it although level 2's marker stays.
  w.prefs().setInt("point2 is disable", 0);
  w.prefs().setInt("lastpoint", 1);
  w.frames(1);
  EXPECT_TRUE(w.faces(25));
}

TEST(Guide, AnEarlierMarkerWinsOverALaterLevels) {
  GuideWorld w;
  w.prefs().setInt("level6 is active", 1);
  // Written after level 6's marker, yet it wins: the guide's own order of checks decides, giving
  // T4 and not T16.
  w.prefs().setInt("level3 point2 is active", 1);
  w.frames(1);
  EXPECT_TRUE(w.faces(4));
}

TEST(Guide, NoMarkerHoldsTheLastDirection) {
  GuideWorld w;
  glm::quat atStart = w.object("Guide")->transform().rotation();
  w.frames(3);
  // Exact equality, since a frame without a marker must not write the rotation at all.
  EXPECT_EQ(w.object("Guide")->transform().rotation(), atStart);

  w.onlyMarker("level7 is active");
  glm::quat turned = w.object("Guide")->transform().rotation();
  w.prefs().setInt("level7 is active", 0);
  w.frames(2);
  EXPECT_EQ(w.object("Guide")->transform().rotation(), turned);
}

TEST(Guide, AnEmptyTargetHoldsStillWithoutTryingLaterMarkers) {
  GuideWorld w;
  w.onlyMarker("level4 is active");
  glm::quat held = w.object("Guide")->transform().rotation();
  // Target9 belongs to "level4 point4 is active". That marker is chosen but has nowhere to point,
  // so the guide keeps facing T6 and doesn't go on to lastpoint and T25.
  w.guide().Target9 = ObjRef();
  w.prefs().setInt("level4 is active", 0);
  w.prefs().setInt("level4 point4 is active", 1);
  w.prefs().setInt("lastpoint", 1);
  w.frames(1);
  EXPECT_EQ(w.object("Guide")->transform().rotation(), held);
}

TEST(Guide, FollowsATargetThatMoves) {
  GuideWorld w;
  w.onlyMarker("lastpoint");
  // Moved while its marker stays set, so the guide has to read the position anew in the frame that
  // follows.
  w.object("T25")->transform().setPosition({-4, 0, -4});
  w.frames(1);
  EXPECT_GT(glm::dot(w.forward(), glm::normalize(glm::vec3(-1, 0, -1))), 0.9999f);
}

// The arrow under the guide lies flat whatever the guide's tilt: a target far
// below the guide still gives an arrow along the ground toward it, and one
// straight below leaves the arrow where it was.
TEST(GuideArrow, LiesFlatAndPointsAlongTheGroundTowardTheTarget) {
  test::TestWorld w;
  // From the guide, Low lies at (3,-44,4). Its ground part (3,4) has length 5, which gives the
  // heading (0.6, 0, 0.8) expected below. Below has no ground part, so it offers no heading at
  // all.
  w.load(R"({"objects":[{"name":"Low","position":[3,-40,4]},{"name":"Below","position":[0,-9,0]},
    {"name":"Guide","position":[0,4,0],"components":{"LookAtBehaviour":{"Target25":"Low","Target24":"Below"}},
     "children":[{"name":"Arrow","components":{"GuideArrow":{}}}]}]})");
  w.prefs().setInt("lastpoint", 1);
  w.frames(1);
  const Transform& arrow = w.object("Arrow")->transform();
  EXPECT_LT(w.object("Guide")->transform().forward().y, -0.9f);  // the guide itself tips steeply
  EXPECT_NEAR(arrow.up().y, 1.0f, 1e-5f);
  EXPECT_GT(glm::dot(arrow.forward(), glm::vec3(0.6f, 0, 0.8f)), 0.9999f);

  w.prefs().setInt("lastpoint", 0);
  // Selects Target24, the object straight below, so the arrow must keep its earlier heading and
  // stay level.
  w.prefs().setInt("level8 point3 is active", 1);
  w.frames(2);
  EXPECT_GT(glm::dot(arrow.forward(), glm::vec3(0.6f, 0, 0.8f)), 0.9999f);
  EXPECT_NEAR(arrow.up().y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace bd
