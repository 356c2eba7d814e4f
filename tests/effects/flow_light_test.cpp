// The flow light as the interface draws it: the band runs across the sprite
// (not its whole atlas page), moves at its speed, is as wide as asked, leans
// the same on any button, and fades out at the image's edges.
#include "engine/render/flow_light.h"

#include <gtest/gtest.h>

#include "effects/set_flow_tex_material.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The material a button gets from its flow-light component, as drawn.
FlowLight buttonFlow(test::TestWorld& w, const std::string& rect, const std::string& page,
                     const std::string& fields) {
  w.load(R"({"objects":[{"name":"Btn","components":{"RectTransform":{},"Image":{"sprite":{"texture":"ui/atlas","rect":)" +
         rect + R"(,"textureSize":)" + page + R"(}},"SetFlowTexMaterial":)" + fields + "}}]}");
  w.frames(1);
  const Image* image = w.component<Image>("Btn");
  if (!image || !image->material) {
    ADD_FAILURE() << "no flow-light image";
    return {};
  }
  EXPECT_EQ(image->material->shader(), kFlowLightShader);
  return flowLightOf(*image->material);
}

void expectVec(glm::vec2 got, glm::vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

TEST(FlowLightTest, TheBandRunsAcrossTheSpriteNotItsPage) {
  // A 64 x 32 sprite at (128, 256) of a 512 x 512 page.
  test::TestWorld w;
  const FlowLight f = buttonFlow(w, "[128,256,64,32]", "[512,512]", "{}");
  EXPECT_FLOAT_EQ(f.widthRate, 0.125f);
  EXPECT_FLOAT_EQ(f.heightRate, 0.0625f);
  EXPECT_FLOAT_EQ(f.xOffset, 0.25f);
  EXPECT_FLOAT_EQ(f.yOffset, 0.5f);
  expectVec(flowSpriteLocal(f, {128.0f / 512, 256.0f / 512}), {0, 0}, "bottom left");
  expectVec(flowSpriteLocal(f, {192.0f / 512, 288.0f / 512}), {1, 1}, "top right");
  expectVec(flowSpriteLocal(f, {160.0f / 512, 272.0f / 512}), {0.5f, 0.5f}, "middle");

  // The component's own defaults reach the picture unchanged.
  EXPECT_EQ(f.color, glm::vec4(1.0f));
  EXPECT_FLOAT_EQ(f.moveSpeed, 2.0f);
  EXPECT_EQ(f.tiling, glm::vec2(1.0f));
  EXPECT_FLOAT_EQ(f.amScale, 0.05f);
  EXPECT_FLOAT_EQ(f.width, 1.0f);
  EXPECT_EQ(f.clipSoft, glm::vec2(10.0f));
}

TEST(FlowLightTest, TheBandMovesAtItsSpeedAndIsAsWideAsAsked) {
  struct Case {
    const char* fields;
    float repeatsPerSecond;  // how fast a point of the band passes
    float repeatsAcross;     // band repeats from the sprite's left edge to its right
  };
  const Case cases[] = {
      {R"({"speed":2})", 2.0f, 1.0f},
      {R"({"speed":0.5,"width":2})", 0.5f, 0.5f},
      {R"({"speed":1,"tiling":[3,1]})", 1.0f, 3.0f},
      {R"({"speed":0})", 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    test::TestWorld w;
    const FlowLight f = buttonFlow(w, "[0,0,64,64]", "[64,64]", c.fields);
    const glm::vec2 here(0.3f, 0.2f);
    const float t = 7.25f;
    EXPECT_NEAR(flowBandUv(f, here, t).x - flowBandUv(f, here, t + 0.5f).x, c.repeatsPerSecond * 0.5f, 1e-4f);
    EXPECT_NEAR(flowBandUv(f, {1.0f, here.y}, t).x - flowBandUv(f, {0.0f, here.y}, t).x, c.repeatsAcross, 1e-4f);
    if (c.repeatsPerSecond > 0.0f) {
      // One whole repeat later the band is where it was.
      const float lean = flowStreakLean(f, {200, 100});
      EXPECT_NEAR(flowStreak(flowBandUv(f, here, t), lean),
                  flowStreak(flowBandUv(f, here, t + 1.0f / c.repeatsPerSecond), lean), 1e-3f);
      // After hours of play the band is where the clock says, within one period.
      const double late = 5.0 * 3600.0 + t;
      const float wrapped = flowWrappedTime(f, late);
      EXPECT_GE(wrapped, 0.0f);
      EXPECT_LT(wrapped, 1.0f / c.repeatsPerSecond);
      EXPECT_NEAR(flowStreak(flowBandUv(f, here, wrapped), lean), flowStreak(flowBandUv(f, here, t), lean), 1e-3f);
    }
  }
}

TEST(FlowLightTest, TheStreakLeansTheSameOnAWideButtonAsOnASquareOne) {
  // Going 10 pixels up and 6 right stays on the same part of the streak.
  for (glm::vec2 size : {glm::vec2(360, 110), glm::vec2(300, 300), glm::vec2(80, 240)}) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    test::TestWorld w;
    const FlowLight f = buttonFlow(w, "[0,0,64,64]", "[64,64]", R"({"amScale":0,"width":1.5})");
    const float lean = flowStreakLean(f, size);
    const glm::vec2 from = glm::vec2(40, 30) / size, to = glm::vec2(46, 40) / size;
    for (float t : {0.0f, 0.13f, 0.4f}) {
      EXPECT_NEAR(flowStreak(flowBandUv(f, from, t), lean), flowStreak(flowBandUv(f, to, t), lean), 1e-4f);
    }
  }
}

TEST(FlowLightTest, TheBandFadesOutAtTheImageEdges) {
  test::TestWorld w;
  const FlowLight f = buttonFlow(w, "[0,0,64,64]", "[64,64]", "{}");
  const glm::vec2 size(200, 80);
  struct Case {
    glm::vec2 at;
    float fade;
  };
  const Case cases[] = {
      {{100, 40}, 1.0f},  {{0, 40}, 0.0f},   {{200, 40}, 0.0f}, {{100, 0}, 0.0f}, {{100, 80}, 0.0f},
      {{5, 40}, 0.5f},    {{195, 40}, 0.5f}, {{10, 40}, 1.0f},  {{5, 5}, 0.25f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(flowEdgeFade(f, c.at, size), c.fade, 1e-5f) << c.at.x << ", " << c.at.y;
  }
}

}  // namespace
}  // namespace bd
