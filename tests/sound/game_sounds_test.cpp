// Each of the game's sounds: long enough for what it plays over, in range
// and audible, silent at its ends, the same on every render; only the music loops.
#include "sound/game_sounds.h"

#include <cmath>

#include <gtest/gtest.h>

namespace bd {
namespace {

constexpr int kRate = 48000;

struct ClipCase {
  const char* name;
  double minSeconds, maxSeconds;
};

// How long each sound must last for what it plays over: the arm fills the
// pick-up film (10 s), a click stays short enough for quick taps.
const ClipCase kClips[] = {
    {"click", 0.02, 0.1}, {"coin", 0.2, 0.8},  {"arm", 9.5, 10.5}, {"unload", 2.0, 6.0},
    {"win", 1.0, 3.0},    {"fail", 1.0, 3.0},  {"tick", 0.02, 0.2}, {"music", 6.0, 30.0},
};

class ClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, LastsItsTimeStaysInRangeAndIsAudible) {
  const ClipCase& c = GetParam();
  const SoundClip clip = gameSounds().render(c.name, kRate);
  EXPECT_EQ(clip.name, c.name);
  EXPECT_EQ(clip.sampleRate, kRate);
  EXPECT_GE(clip.seconds(), c.minSeconds);
  EXPECT_LE(clip.seconds(), c.maxSeconds);
  float peak = 0.0f;
  for (float s : clip.samples) {
    ASSERT_TRUE(std::isfinite(s));
    peak = std::max(peak, std::fabs(s));
  }
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.2f) << "too quiet to hear";
}

TEST_P(ClipTest, StartsAndEndsInSilenceSoNothingClicks) {
  const SoundClip clip = gameSounds().render(GetParam().name, kRate);
  ASSERT_FALSE(clip.samples.empty());
  EXPECT_LT(std::fabs(clip.samples.front()), 0.01f);
  EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
}

TEST_P(ClipTest, IsTheSameOnEveryRender) {
  EXPECT_EQ(gameSounds().render(GetParam().name, kRate).samples, gameSounds().render(GetParam().name, kRate).samples);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipTest, ::testing::ValuesIn(kClips),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(GameSounds, EveryNamedClipIsCoveredAndOnlyTheMusicLoops) {
  EXPECT_EQ(gameSounds().names().size(), std::size(kClips));
  for (const std::string& name : gameSounds().names()) EXPECT_EQ(gameSounds().render(name, kRate).loop, name == "music") << name;
}

TEST(GameSounds, ClipLengthFollowsTheSampleRate) {
  EXPECT_NEAR(gameSounds().render("win", 22050).seconds(), gameSounds().render("win", kRate).seconds(), 0.001);
}

}  // namespace
}  // namespace bd
