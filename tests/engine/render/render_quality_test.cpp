#include "engine/render/render_quality.h"

#include <cmath>

#include <gtest/gtest.h>

namespace bd {
namespace {

TEST(RenderQuality, AutoTakesTheCheapPresetOnlyOnASoftwareRenderer) {
  struct Case {
    RenderQuality asked;
    const char* renderer;
    RenderQuality expected;
  };
  const Case cases[] = {
      {RenderQuality::Auto, "llvmpipe (LLVM 15.0.6, 256 bits)", RenderQuality::Low},
      {RenderQuality::Auto, "softpipe", RenderQuality::Low},
      {RenderQuality::Auto, "Google SwiftShader", RenderQuality::Low},
      {RenderQuality::Auto, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RenderQuality::High},
      {RenderQuality::Auto, "", RenderQuality::High},
      // What the player asks for wins over the driver.
      {RenderQuality::Medium, "llvmpipe (LLVM 15.0.6, 256 bits)", RenderQuality::Medium},
      {RenderQuality::Low, "NVIDIA GeForce RTX 3060", RenderQuality::Low},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolveQuality(c.asked, c.renderer), c.expected) << c.renderer;
  }
}

TEST(RenderQuality, NamesRoundTripAndUnknownNamesAreRefused) {
  for (RenderQuality q : {RenderQuality::Auto, RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
    EXPECT_EQ(qualityFromName(qualityName(q)), q);
  }
  EXPECT_FALSE(qualityFromName("ultra"));
  EXPECT_FALSE(qualityFromName("Low"));
}

TEST(RenderQuality, OnlyLowGoesWithoutMirrorsAndASharpStretchDoublesWholePixels) {
  EXPECT_FALSE(presetFor(RenderQuality::Low).reflections);
  EXPECT_TRUE(presetFor(RenderQuality::Medium).reflections);
  EXPECT_TRUE(presetFor(RenderQuality::High).reflections);
  EXPECT_TRUE(presetFor(RenderQuality::High).shadowMap);
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
    const QualityPreset p = presetFor(q);
    if (!p.sharpStretch) continue;
    // Nearest pixels over an uneven ratio would make rows and columns of two widths.
    const float ratio = 1.0f / p.renderScale;
    EXPECT_FLOAT_EQ(ratio, std::round(ratio)) << qualityName(q);
    EXPECT_EQ(scaledSize({1280, 720}, p.renderScale) * static_cast<int>(ratio), glm::ivec2(1280, 720));
  }
}

// The costlier preset never has fewer cloud layers (low's flat sky has none)
// nor leaves out more of the small things far away.
TEST(RenderQuality, CloudLayersAndFarDetailGrowWithThePreset) {
  EXPECT_GT(presetFor(RenderQuality::Low).detailAngle, presetFor(RenderQuality::Medium).detailAngle);
  EXPECT_GT(presetFor(RenderQuality::Medium).detailAngle, presetFor(RenderQuality::High).detailAngle);
  EXPECT_EQ(presetFor(RenderQuality::Low).cloudLayers, 0);
  EXPECT_GE(presetFor(RenderQuality::Medium).cloudLayers, 1);
  EXPECT_GE(presetFor(RenderQuality::High).cloudLayers, presetFor(RenderQuality::Medium).cloudLayers);
}

TEST(RenderQuality, SizesStayInsideTheWindowAndNeverVanish) {
  EXPECT_EQ(scaledSize({1280, 720}, 0.5f), glm::ivec2(640, 360));
  EXPECT_EQ(scaledSize({1, 1}, 0.5f), glm::ivec2(1, 1));
  EXPECT_EQ(scaledSize({800, 600}, 2.0f), glm::ivec2(800, 600));
  EXPECT_EQ(scaledSize({800, 600}, -1.0f), glm::ivec2(1, 1));
  // A reflection is no finer than the scene it is seen in, and never smaller than 16.
  EXPECT_EQ(reflectionSide(1024, 1.0f, {640, 360}), 640);
  EXPECT_EQ(reflectionSide(512, 0.5f, {1280, 720}), 256);
  EXPECT_EQ(reflectionSide(1024, 0.0f, {1280, 720}), 16);
  EXPECT_EQ(reflectionSide(1024, 1.0f, {8, 8}), 16);
}

TEST(RenderQuality, TheSoftwareRendererGetsTwoThreadsACoreWithinItsLimits) {
  EXPECT_EQ(softwareRendererThreads(0), 2);
  EXPECT_EQ(softwareRendererThreads(2), 4);
  EXPECT_EQ(softwareRendererThreads(15), 16);
}

}  // namespace
}  // namespace bd
