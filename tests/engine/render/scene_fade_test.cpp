#include "engine/render/scene_fade.h"

#include <gtest/gtest.h>

namespace bd {
namespace {

TEST(SceneFade, BlackAtTheLoadClearWithinAFractionOfASecond) {
  EXPECT_FLOAT_EQ(sceneFadeVeil(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(sceneFadeVeil(-1.0f), 1.0f);
  EXPECT_LT(sceneFadeVeil(kSceneFadeSeconds * 0.5f), 0.5f);  // eased out: mostly there by half way
  EXPECT_GT(sceneFadeVeil(kSceneFadeSeconds * 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(sceneFadeVeil(kSceneFadeSeconds), 0.0f);
  EXPECT_FLOAT_EQ(sceneFadeVeil(10.0f), 0.0f);
  float last = 2.0f;
  for (float t = 0.0f; t <= kSceneFadeSeconds; t += 0.01f) {
    EXPECT_LT(sceneFadeVeil(t), last) << t;
    last = sceneFadeVeil(t);
  }
  // Even the long frame after a load leaves most of the fade to be seen.
  EXPECT_GT(sceneFadeVeil(kLongestFadeStep), 0.5f);
  EXPECT_LT(kSceneFadeSeconds, 0.5f);
}

}  // namespace
}  // namespace bd
