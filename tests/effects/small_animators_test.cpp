/*
 * Runs four small scene behaviours for a set time or number of frames and compares the result with
 * a pose, offset or pointer worked out by hand: a spinner, a texture scroller, a sign that turns
 * to the camera, and a holder reached through a static pointer. The expected motion depends on
 * elapsed time, not on the number of frames.
 */
#include "effects/small_animators.h"

#include <gtest/gtest.h>

#include "platform/render.h"
#include "platform/transform.h"
#include "support/test_world.h"

namespace bd {
namespace {

void expectVecNear(glm::vec3 got, glm::vec3 want, float tol = 1e-3f) {
  EXPECT_NEAR(glm::distance(got, want), 0.0f, tol) << got.x << " " << got.y << " " << got.z;
}

// The parameter is the length of a frame in seconds.
class Spinner : public ::testing::TestWithParam<double> {};

TEST_P(Spinner, QuarterTurnASecondAboutItsOwnVerticalAxis) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Fan","rotation":[30,0,0],
    "components":{"RotateBehaviour":{"RotationAmount":[0,90,0]}}}]})");
  const glm::quat start = eulerDegrees(glm::vec3(30, 0, 0));
  w.seconds(1.0, GetParam());
  const Transform& t = w.object("Fan")->transform();
  // The fan starts tilted by 30 degrees. A turn about its own axis leaves up where it was, while a
  // turn about the world's vertical would swing it round.
  expectVecNear(t.up(), start * glm::vec3(0, 1, 0));
  expectVecNear(t.forward(), start * glm::vec3(1, 0, 0));
}

// At 1/7 the quarter turn is made in 7 steps of about 12.9 degrees, at 1/144 in 144 small ones.
INSTANTIATE_TEST_SUITE_P(FrameRates, Spinner, ::testing::Values(1.0 / 7.0, 1.0 / 60.0, 1.0 / 144.0));

TEST(Scroller, MovesItsTextureOneWidthASecond) {
  test::TestWorld w;
  w.load(R"({"materials":{"Belt":{"shader":"Standard","_MainTex":"belt"}},"objects":[
    {"name":"Belt","components":{"MeshRenderer":{"materials":["Belt","Belt"]},
      "ScrollBehaviour":{"materialIndex":1}}}]})");
  w.seconds(1.0);
  auto* renderer = w.component<MeshRenderer>("Belt");
  EXPECT_NEAR(renderer->material(1)->getTextureOffset("_MainTex").x, 1.0f, 1e-4f);
  EXPECT_NEAR(renderer->material(1)->getTextureOffset("_MainTex").y, 0.0f, 1e-6f);
  // Both slots name the same material, so an unmoved slot 0 shows that scrolling one slot does not
  // touch the other.
  EXPECT_EQ(renderer->material(0)->getTextureOffset("_MainTex"), glm::vec2(0.0f));

  // A switched-off renderer is left alone; the offset keeps running meanwhile.
  renderer->setEnabled(false);
  w.seconds(0.5);
  EXPECT_NEAR(renderer->material(1)->getTextureOffset("_MainTex").x, 1.0f, 1e-4f);
  renderer->setEnabled(true);
  w.frames(1);
  // One second, the half second while switched off, and the single frame just run.
  EXPECT_NEAR(renderer->material(1)->getTextureOffset("_MainTex").x, 1.5f + 1.0f / 60.0f, 1e-3f);
}

TEST(Billboard, TurnsAboutTheVerticalToFaceTheScreenCamera) {
  test::TestWorld w;
  w.load(R"({"objects":[
    {"name":"Sign","position":[0,0,0],"components":{"LookAtCameraBehaviour":{}}},
    {"name":"Mirror Cam","position":[0,0,-10],"components":{"Camera":{"targetTexture":"rt","depth":5}}},
    {"name":"Cam","position":[10,5,0],"components":{"Camera":{}}}]})");
  w.frames(1);
  // The nearer choice by depth would be the camera that draws to a texture, but it is passed over.
  // The direction to Cam is (10, 5, 0); dropping the height leaves (1, 0, 0).
  expectVecNear(w.object("Sign")->transform().forward(), glm::vec3(1, 0, 0));
}

TEST(TruckTextureHolder, RegisteredHolderOrADetachedOne) {
  // The pointer is static and may still be set by an earlier test in the same process.
  animatiotrucktexture::instance = nullptr;
  animatiotrucktexture* detached = animatiotrucktexture::Instance();
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(animatiotrucktexture::Instance(), detached);
  {
    // The inner scope ends the world before the last check, so a pointer left set would dangle.
    test::TestWorld w;
    w.load(R"({"objects":[{"name":"Holder","components":{"animatiotrucktexture":{}}}]})");
    w.frames(1);
    EXPECT_EQ(animatiotrucktexture::Instance(), w.component<animatiotrucktexture>("Holder"));
  }
  // The world is gone: its holder is no longer handed out.
  EXPECT_EQ(animatiotrucktexture::instance, nullptr);
}

}  // namespace
}  // namespace bd
