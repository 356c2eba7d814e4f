/*
 * Checks how two steering images turn back to a common rest orientation and which of them is
 * visible meanwhile. The component takes the rest from the right image at the start, then eases
 * the images towards it frame by frame. The first frame differs from later ones in which image it
 * shows, so the tests count frames exactly. The last test covers the interpolation helper on its
 * own.
 */
#include "controls/steeringback.h"

#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/transform.h"
#include "support/test_world.h"

namespace bd {
namespace {

// Two steering images with idle animators; LeftSt turned 90 degrees away
// from the rest orientation that RightSt holds.
class SteeringWorld : public test::TestWorld {
 public:
  // With rightAnimating the right image's animator starts enabled, which keeps that image on
  // screen.
  explicit SteeringWorld(bool rightAnimating = false) {
    load(std::string(R"({"objects":[
      {"name":"Left","rotation":[0,0,90],"components":{"Animator":{"enabled":false}}},
      {"name":"Right","rotation":[0,0,0],"components":{"Animator":{"enabled":)") +
         (rightAnimating ? "true" : "false") + R"(}}},
      {"name":"Steering","components":{"steeringback":{"LeftSt":"Left","RightSt":"Right"}}}]})");
  }
  bool leftShown() { return object("Left")->activeSelf(); }
  bool rightShown() { return object("Right")->activeSelf(); }
  // Degrees between the image and the rest orientation.
  float fromRest(const char* image) {
    glm::quat q = object(image)->transform().rotation();
    // The angle of the rotation that leads from q to the identity, which is the right image's
    // starting rotation in this scene.
    return glm::degrees(glm::angle(glm::inverse(q) * glm::quat(1, 0, 0, 0)));
  }
};

TEST(SteeringBack, FirstFrameEasesLeftAndLeavesRightShown) {
  SteeringWorld w;
  w.frames(1);
  EXPECT_FALSE(w.leftShown());
  EXPECT_TRUE(w.rightShown());
  // Eased by 2 x frame time of the way: a thirtieth of 90 degrees, about.
  EXPECT_LT(w.fromRest("Left"), 90.0f - 2.0f);
  // A step of about 3 degrees leaves 87, inside the bounds of 86 and 88.
  EXPECT_GT(w.fromRest("Left"), 90.0f - 4.0f);
  EXPECT_TRUE(w.component<steeringback>("Steering")->first);
}

TEST(SteeringBack, LeftIsShownFromTheSecondFrameOnAndBothSettle) {
  SteeringWorld w;
  w.frames(1);
  for (int frame = 2; frame <= 10; ++frame) {
    w.frames(1);
    EXPECT_TRUE(w.leftShown()) << frame;
    EXPECT_FALSE(w.rightShown()) << frame;
  }
  float before = w.fromRest("Left");
  w.seconds(5.0);
  EXPECT_LT(w.fromRest("Left"), before);
  EXPECT_LT(w.fromRest("Left"), 0.5f);
  // Right started at rest, so easing must not move it away.
  EXPECT_LT(w.fromRest("Right"), 0.01f);
}

TEST(SteeringBack, AnAnimatedRightImageStaysShown) {
  SteeringWorld w(true);
  w.frames(5);
  EXPECT_TRUE(w.rightShown());
  EXPECT_FALSE(w.leftShown());
}

TEST(SteeringBack, RestIsRightsOrientationAtStart) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Left"},{"name":"Right","rotation":[0,30,0]},
                        {"name":"Steering","components":{"steeringback":{"LeftSt":"Left","RightSt":"Right"}}}]})");
  w.frames(1);
  glm::quat rest = w.component<steeringback>("Steering")->temp;
  // A quaternion and its negative are the same orientation, so the sign of the dot product is
  // ignored.
  EXPECT_GT(std::abs(glm::dot(rest, eulerDegrees({0, 30, 0}))), 0.9999f);
}

TEST(Nlerp, TakesTheShortWayAndStaysUnit) {
  glm::quat a = eulerDegrees({0, 10, 0});
  glm::quat b = -eulerDegrees({0, 30, 0});  // the same orientation, other sign
  glm::quat half = nlerp(a, b, 0.5f);
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-5);
  // Halfway from 10 to 30 degrees is 20. Without flipping the sign of b the blend would go the
  // long way round and miss it.
  EXPECT_GT(std::abs(glm::dot(half, eulerDegrees({0, 20, 0}))), 0.9999f);
  EXPECT_GT(std::abs(glm::dot(nlerp(a, b, 1.0f), b)), 0.9999f);
}

}  // namespace
}  // namespace bd
