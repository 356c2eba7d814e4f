/*
 * Checks that a component on a third object moves "break" to the x of "Race", keeping its own
 * height and setting z to 0, and that it does nothing while either of the two is inactive.
 */
#include "level/main_object.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace bd {
namespace {

TEST(RaceMarker, TakesTheRacesXKeepsItsHeightAndSitsAtDepthZero) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"break","position":[1,2,3]},{"name":"Race","position":[5,6,7]},
                        {"name":"Marker","components":{"Main_Object":{}}}]})");
  w.frames(1);
  EXPECT_EQ(w.object("break")->transform().position(), glm::vec3(5, 2, 0));
  // Only x carries over: the new height 0 and depth 9 are ignored, giving (-3, 2, 0).
  w.object("Race")->transform().setPosition({-3, 0, 9});
  w.frames(1);
  EXPECT_EQ(w.object("break")->transform().position(), glm::vec3(-3, 2, 0));
}

TEST(RaceMarker, DoesNothingWithoutBothObjects) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"break","position":[1,2,3],"active":false},{"name":"Race","position":[5,6,7]},
                        {"name":"Marker","components":{"Main_Object":{}}}]})");
  w.frames(1);
  EXPECT_EQ(w.object("break")->transform().position(), glm::vec3(1, 2, 3));  // inactive: not found
  EXPECT_EQ(w.object("Race")->transform().position(), glm::vec3(5, 6, 7));

  // The other way round: "break" can now be found but "Race" can't.
  w.object("Race")->setActive(false);
  w.object("break")->setActive(true);
  w.frames(1);
  EXPECT_EQ(w.object("break")->transform().position(), glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace bd
