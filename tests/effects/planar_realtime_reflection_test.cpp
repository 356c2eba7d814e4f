/*
 * Checks the planar mirror in two layers: first its static matrix helpers against results worked
 * out by hand, then the component itself in a small scene. The scene tests call onWillRender by
 * hand for a camera and then look at what it left behind: a companion camera, a render texture
 * registered by name, and matrices on the surface's material. Clip space follows the convention in
 * which the near plane is z / w = -1. The tests share the static flag s_InsideRendering, so each
 * has to leave it false.
 */
#include "effects/planar_realtime_reflection.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/render_settings.h"
#include "support/test_world.h"

namespace bd {
namespace {

using Refl = PlanarRealtimeReflection;

// glm matrices are indexed column first, so got[3][1] is the y part of the translation. A mismatch
// prints its column and row in that order.
void expectMatrixNear(const glm::mat4& got, const glm::mat4& want) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-5f) << "column " << c << " row " << r;
}

TEST(ReflectionMath, MirrorInAHorizontalPlaneTwoUnitsUp) {
  glm::mat4 m(0.0f);
  // With n = (0, 1, 0) and d = -2 the mirror gives y' = -y + 4, so the point at y 5 lands on -1.
  // The matrix starts at zero, so the ones on the diagonal have to come from the call.
  Refl::CalculateReflectionMatrix(m, glm::vec4(0, 1, 0, -2));  // y = 2
  glm::mat4 want(1.0f);
  want[1][1] = -1.0f;
  want[3][1] = 4.0f;
  expectMatrixNear(m, want);
  EXPECT_EQ(glm::vec3(m * glm::vec4(3, 5, -1, 1)), glm::vec3(3, -1, -1));
}

TEST(ReflectionMath, MirrorInADiagonalPlane) {
  // x = y: n = (1, -1, 0) / sqrt 2, d = 0 swaps x and y.
  const float s = 1.0f / std::sqrt(2.0f);
  glm::mat4 m(0.0f);
  Refl::CalculateReflectionMatrix(m, glm::vec4(s, -s, 0, 0));
  glm::mat4 want(0.0f);
  // On the diagonal 1 - 2 * s * s = 0, and off it 2 * s * s = 1, which leaves a plain swap of x
  // and y.
  want[1][0] = 1.0f;
  want[0][1] = 1.0f;
  want[2][2] = 1.0f;
  want[3][3] = 1.0f;
  expectMatrixNear(m, want);
}

TEST(ReflectionMath, SgnOfPositiveNegativeAndZero) {
  EXPECT_EQ(Refl::sgn(0.5f), 1.0f);
  EXPECT_EQ(Refl::sgn(-2.0f), -1.0f);
  // Zero has to give 0 rather than a sign: the oblique cases below have planes with x = y = 0 and
  // expect q.x and q.y to be 0.
  EXPECT_EQ(Refl::sgn(0.0f), 0.0f);
}

TEST(ReflectionMath, ObliqueMatrixOfIdentityProjection) {
  // q = (0, 0, 1, 1); C.q = 0.5; c = (0, 0, 4, -2); third row = c - (0, 0, 0, 1).
  glm::mat4 p(1.0f);
  Refl::CalculateObliqueMatrix(p, glm::vec4(0, 0, 1, -0.5f));
  glm::mat4 want(1.0f);
  // The third row becomes (0, 0, 4, -3). A point on the clip plane z = 0.5 then gets 4 * 0.5 - 3 =
  // -1, which is the near plane.
  want[2][2] = 4.0f;
  want[3][2] = -3.0f;
  expectMatrixNear(p, want);
}

TEST(ReflectionMath, ObliqueMatrixPutsTheNearPlaneOnTheClipPlane) {
  // Perspective looking along +z, near 1, far 3: rows (1 0 0 0)(0 1 0 0)(0 0 2 -3)(0 0 1 0).
  glm::mat4 p(0.0f);
  p[0][0] = 1.0f;
  p[1][1] = 1.0f;
  p[2][2] = 2.0f;
  p[3][2] = -3.0f;
  p[2][3] = 1.0f;
  // Plane z = 2 facing +z. q = (0, 0, 1, 1/3); C.q = 1/3; c = (0, 0, 6, -12); third row (0 0 5 -12).
  Refl::CalculateObliqueMatrix(p, glm::vec4(0, 0, 1, -2));
  EXPECT_NEAR(p[0][2], 0.0f, 1e-5f);
  EXPECT_NEAR(p[1][2], 0.0f, 1e-5f);
  EXPECT_NEAR(p[2][2], 5.0f, 1e-4f);
  EXPECT_NEAR(p[3][2], -12.0f, 1e-4f);
  // The third row has no x or y part, so those two values are arbitrary. At z = 2 the result is z
  // = 5 * 2 - 12 = -2 and w = 2, hence -1.
  const glm::vec4 onPlane = p * glm::vec4(0.3f, -0.2f, 2.0f, 1.0f);
  EXPECT_NEAR(onPlane.z / onPlane.w, -1.0f, 1e-5f);
}

// One reflecting surface at y = 1 and two cameras. The world owns all the objects; refl and cam
// are plain pointers into it, fetched after the first frame has run.
class Surface : public ::testing::Test {
 protected:
  void SetUp() override {
    w.load(R"({"materials":{"Mirror":{"shader":"FX/MirrorReflection","_ReflectionTex":"","_Color":[1,1,1,1]}},
      "objects":[
      {"name":"Water","position":[0,1,0],"components":{"MeshRenderer":{"mesh":"plane","size":[10,0,10],
        "materials":["Mirror"]},"PlanarRealtimeReflection":{"m_TextureResolution":256,"m_ReflectLayers":-1}}},
      {"name":"Cam","position":[0,5,-10],"rotation":[20,30,0],"components":{"Camera":{"fieldOfView":50}}},
      {"name":"Cam2","position":[4,3,-8],"components":{"Camera":{}}}]})");
    w.frames(1);
    refl = w.component<Refl>("Water");
    cam = w.component<Camera>("Cam");
  }
  test::TestWorld w;
  Refl* refl = nullptr;
  Camera* cam = nullptr;
};

TEST_F(Surface, PreparesAMirroredDisabledCompanionAndTheSurfaceMatrices) {
  refl->onWillRender(*cam);
  Camera* comp = refl->companionFor(*cam);
  ASSERT_NE(comp, nullptr);
  EXPECT_FALSE(comp->enabled());
  // The name carries the ids of both the surface and the viewing camera, so each pairing can be
  // told apart in the object list.
  EXPECT_EQ(comp->object().name(), "Surface Refl Camera id" + std::to_string(refl->object().instanceId()) + " for " +
                                       std::to_string(cam->object().instanceId()));
  EXPECT_TRUE(comp->customMatrices);
  // A reflection turns the winding of triangles round, so without inverted culling the mirrored
  // view would drop front faces and keep back faces.
  EXPECT_TRUE(comp->invertCulling);
  // m_ReflectLayers is -1, all bits set, yet bit 4 is missing from the mask: that layer is left
  // out of the reflection whatever the setting.
  EXPECT_EQ(comp->cullingMask, ~(1 << 4));
  EXPECT_FLOAT_EQ(comp->fieldOfView, 50.0f);
  const std::string tex = "__SurfaceReflection" + std::to_string(refl->object().instanceId());
  EXPECT_EQ(comp->targetTexture, tex);
  ASSERT_TRUE(w.engine().renderSettings().findRenderTexture(tex));
  EXPECT_EQ(w.engine().renderSettings().findRenderTexture(tex)->width, 256);
  EXPECT_EQ(w.engine().renderSettings().findRenderTexture(tex)->depthBits, 16);

  // The plane sits at y = 1 + 0.07: the camera at y 5 is mirrored to y = 2 * 1.07 - 5.
  EXPECT_NEAR(comp->object().transform().position().y, 2.0f * 1.07f - 5.0f, 1e-4f);
  glm::mat4 reflection(1.0f);
  // The plane's d is -(1 + 0.07), the surface height plus the clip offset. The reflection stands
  // to the right of the view matrix because world points are mirrored before they go into camera
  // space.
  Refl::CalculateReflectionMatrix(reflection, glm::vec4(0, 1, 0, -1.07f));
  expectMatrixNear(comp->view, cam->viewMatrix() * reflection);

  const Material& m = *refl->object().get<MeshRenderer>()->material(0);
  EXPECT_EQ(m.getTexture("_ReflectionTex"), tex);
  // Maps clip coordinates from -1..1 to 0..1 as v * 0.5 + 0.5, the range in which a texture is
  // sampled.
  const glm::mat4 scaleOffset = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
  expectMatrixNear(m.getMatrix("_ProjMatrix"),
                   scaleOffset * cam->projectionMatrix() * cam->viewMatrix() * refl->transform().localToWorld());
  EXPECT_EQ(w.engine().renderSettings().pixelLightCount(), 4);
}

TEST_F(Surface, ObliqueNearPlaneOfTheCompanionLiesOnTheSurface) {
  refl->onWillRender(*cam);
  Camera* comp = refl->companionFor(*cam);
  // A world point on the clip plane (the surface lifted by the offset) lands on the near plane.
  const glm::vec4 clip = comp->projection * comp->view * glm::vec4(1.0f, 1.07f, 3.0f, 1.0f);
  EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-3f);
}

TEST_F(Surface, OneCompanionPerCameraReusedOnLaterFrames) {
  refl->onWillRender(*cam);
  Camera* first = refl->companionFor(*cam);
  refl->onWillRender(*cam);
  EXPECT_EQ(refl->companionFor(*cam), first);
  // A second camera adds a companion of its own and leaves the first in place.
  refl->onWillRender(*w.component<Camera>("Cam2"));
  EXPECT_EQ(refl->companionCount(), 2u);
  EXPECT_NE(refl->companionFor(*w.component<Camera>("Cam2")), first);
}

TEST_F(Surface, TextureRebuiltWhenTheResolutionChanges) {
  refl->onWillRender(*cam);
  RenderTexturePtr before = refl->reflectionTexture();
  refl->onWillRender(*cam);
  EXPECT_EQ(refl->reflectionTexture(), before);
  refl->m_TextureResolution = 512;
  refl->onWillRender(*cam);
  ASSERT_NE(refl->reflectionTexture(), before);
  EXPECT_EQ(refl->reflectionTexture()->width, 512);
  // The new texture takes over the old name, so a lookup by that name must now find the 512 one.
  EXPECT_EQ(w.engine().renderSettings().findRenderTexture(before->name), refl->reflectionTexture());
}

TEST_F(Surface, DisablingDestroysTextureAndCompanions) {
  refl->onWillRender(*cam);
  refl->onWillRender(*w.component<Camera>("Cam2"));
  // The name is copied first because reflectionTexture() is null once the surface is disabled.
  const std::string tex = refl->reflectionTexture()->name;
  refl->setEnabled(false);
  EXPECT_EQ(refl->reflectionTexture(), nullptr);
  EXPECT_EQ(refl->companionCount(), 0u);
  EXPECT_EQ(w.engine().renderSettings().findRenderTexture(tex), nullptr);
  w.frames(1);
  // rfind with position 0 matches only at the start of the name, so npos means the name does not
  // begin with this prefix.
  for (Object* o : w.engine().allObjects()) EXPECT_EQ(o->name().rfind("Surface Refl Camera", 0), std::string::npos);
  // A disabled surface prepares nothing.
  refl->onWillRender(*cam);
  EXPECT_EQ(refl->companionCount(), 0u);
}

TEST_F(Surface, NoPreparationWhileAnotherSurfaceIsPreparing) {
  Refl::s_InsideRendering = true;
  refl->onWillRender(*cam);
  EXPECT_EQ(refl->companionCount(), 0u);
  // The flag is static and would otherwise block preparation for every surface in later tests too.
  Refl::s_InsideRendering = false;
  refl->onWillRender(*cam);
  EXPECT_EQ(refl->companionCount(), 1u);
  EXPECT_FALSE(Refl::s_InsideRendering);
}

TEST_F(Surface, ClipOffsetFromTheMeshFirstVertex) {
  // The plane's first vertex is (-5, 0, -5) from the surface's origin.
  const float dist = std::sqrt(50.0f);
  struct Case {
    bool fromMesh, inverted;
    float want;
  };
  // dist is about 7.07, so the offsets are 0.07, 7.14, -7.00 and 7.14; with both switches on, the
  // first one wins. All cases run on one component, so an offset added to the previous result
  // instead of the base would show up here.
  for (Case c : {Case{false, false, 0.07f}, Case{true, false, 0.07f + dist}, Case{false, true, 0.07f - dist},
                 Case{true, true, 0.07f + dist}}) {
    refl->m_BaseClipOffsetFromMesh = c.fromMesh;
    refl->m_BaseClipOffsetFromMeshInverted = c.inverted;
    refl->onWillRender(*cam);
    EXPECT_NEAR(refl->finalClipPlaneOffset(), c.want, 1e-4f) << c.fromMesh << c.inverted;
  }
}

}  // namespace
}  // namespace bd
