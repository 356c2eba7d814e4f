#include "engine/audio/synth.h"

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
  const SoundClip clip = synth::render(c.name, kRate);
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
  const SoundClip clip = synth::render(GetParam().name, kRate);
  ASSERT_FALSE(clip.samples.empty());
  EXPECT_LT(std::fabs(clip.samples.front()), 0.01f);
  EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
}

TEST_P(ClipTest, IsTheSameOnEveryRender) {
  EXPECT_EQ(synth::render(GetParam().name, kRate).samples, synth::render(GetParam().name, kRate).samples);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipTest, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthTest, EveryNamedClipIsCoveredAndOnlyTheMusicLoops) {
  EXPECT_EQ(synth::clipNames().size(), std::size(kClips));
  for (const std::string& name : synth::clipNames()) EXPECT_EQ(synth::render(name, kRate).loop, name == "music") << name;
}

TEST(SynthTest, UnknownNameOrRateGivesSilence) {
  EXPECT_TRUE(synth::render("trumpet", kRate).samples.empty());
  EXPECT_TRUE(synth::render("coin", 0).samples.empty());
}

TEST(SynthTest, ClipLengthFollowsTheSampleRate) {
  EXPECT_NEAR(synth::render("win", 22050).seconds(), synth::render("win", kRate).seconds(), 0.001);
}

// Upward zero crossings per second: the pitch, for a wave of fixed shape.
struct Heard {
  double crossings = 0, rms = 0;
};

Heard listen(float kmh) {
  EngineTone tone(kRate);
  tone.setRunning(true);
  tone.setSpeed(kmh);
  std::vector<float> settle(kRate), out(kRate);
  tone.render(settle.data(), kRate);
  tone.render(out.data(), kRate);
  Heard h;
  for (int i = 1; i < kRate; ++i) {
    if (out[i - 1] < 0 && out[i] >= 0) ++h.crossings;
    h.rms += out[i] * out[i];
  }
  h.rms = std::sqrt(h.rms / kRate);
  return h;
}

TEST(EngineToneTest, PitchAndLoudnessRiseWithSpeed) {
  const Heard idle = listen(0), town = listen(30), fast = listen(60);
  EXPECT_GT(idle.rms, 0.02) << "a standing truck still hums";
  EXPECT_GT(town.crossings, idle.crossings * 1.5);
  EXPECT_GT(fast.crossings, town.crossings * 1.2);
  EXPECT_GT(town.rms, idle.rms);
  EXPECT_GT(fast.rms, town.rms);
  // Reversing sounds like driving forward at that speed.
  EXPECT_DOUBLE_EQ(listen(-30).crossings, town.crossings);
}

TEST(EngineToneTest, StaysInRangeAtAnySpeed) {
  for (float kmh : {0.0f, 20.0f, 80.0f, 500.0f}) {
    EngineTone tone(kRate);
    tone.setRunning(true);
    tone.setSpeed(kmh);
    std::vector<float> out(kRate);
    tone.render(out.data(), kRate);
    for (float s : out) ASSERT_LE(std::fabs(s), 1.0f) << kmh;
  }
}

TEST(EngineToneTest, RenderingInPiecesMatchesOnePieceAcrossASpeedChange) {
  EngineTone whole(kRate), pieces(kRate);
  for (EngineTone* t : {&whole, &pieces}) {
    t->setRunning(true);
    t->setSpeed(10);
  }
  std::vector<float> a(4000), b(4000);
  whole.render(a.data(), 4000);
  for (int at = 0; at < 4000; at += 500) pieces.render(b.data() + at, 500);
  EXPECT_EQ(a, b);
  // A jump in speed glides: no sample leaps.
  whole.setSpeed(70);
  std::vector<float> c(2000);
  whole.render(c.data(), 2000);
  EXPECT_LT(std::fabs(c[0] - a.back()), 0.05f);
}

TEST(EngineToneTest, SwitchedOffFadesToSilence) {
  EngineTone tone(kRate);
  tone.setRunning(true);
  std::vector<float> out(kRate);
  tone.render(out.data(), kRate);
  tone.setRunning(false);
  tone.render(out.data(), kRate);
  EXPECT_LT(std::fabs(out.back()), 1e-4f);
  EXPECT_GT(std::fabs(out[0]) + std::fabs(out[1]) + std::fabs(out[100]), 0.0f) << "fades, does not cut";
}

}  // namespace
}  // namespace bd
