/*
 * Judges sound by measuring samples: peak, length and faded ends for a short canvas clip, equality
 * with a direct call for the recipe library, and pitch, loudness, range and continuity for the
 * engine tone. EngineTone carries its state from one render call to the next, so these tests
 * either let it settle first or compare buffers rendered in sequence.
 */
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bd {
namespace {

constexpr int kRate = 48000;

SoundClip beep(int rate) {
  synth::Canvas c(rate, 0.2);
  c.add({0.0, 0.2, 440, 440, 0.5f, synth::Wave::Sine, 0.01});
  return c.finish("beep", 0.5f, false);
}

TEST(SynthTest, TheCanvasScalesToItsPeakAndFadesItsEnds) {
  const SoundClip clip = beep(kRate);
  EXPECT_EQ(clip.name, "beep");
  EXPECT_NEAR(clip.seconds(), 0.2, 1e-3);
  float peak = 0.0f;
  for (float v : clip.samples) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5f, 1e-4f);
  EXPECT_EQ(clip.samples.front(), 0.0f);
  EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
}

TEST(SynthTest, TheLibraryRendersItsRecipesByNameAndUnknownOnesAsSilence) {
  const synth::Library library({{"beep", beep}});
  EXPECT_EQ(library.names(), std::vector<std::string>{"beep"});
  EXPECT_EQ(library.render("beep", kRate).samples, beep(kRate).samples);
  EXPECT_TRUE(library.render("trumpet", kRate).samples.empty());
  // A sample rate of 0 gives silence just as an unknown name does.
  EXPECT_TRUE(library.render("beep", 0).samples.empty());
}

// Upward zero crossings per second: the pitch, for a wave of fixed shape.
struct Heard {
  double crossings = 0, rms = 0;
};

// The first second is rendered and dropped so the glide to the new speed does not blur the result.
// The second buffer also lasts one second, so its crossing count is already a rate.
Heard listen(float kmh) {
  EngineTone tone(kRate);
  tone.setRunning(true);
  tone.setSpeed(kmh);
  std::vector<float> settle(kRate), out(kRate);
  tone.render(settle.data(), kRate);
  tone.render(out.data(), kRate);
  Heard h;
  for (int i = 1; i < kRate; ++i) {
    // Zero counts as the upper side, so a wave that lands exactly on it is still counted once.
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

// Equality is exact: eight blocks of 500 must carry the state over without any reset at a block
// edge.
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
  // The last sample of a and the first of c are neighbours in one stream, so their difference is
  // the step a listener would hear.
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
  // Adds up three samples, since a single one may happen to lie on a zero crossing.
  EXPECT_GT(std::fabs(out[0]) + std::fabs(out[1]) + std::fabs(out[100]), 0.0f) << "fades, does not cut";
}

}  // namespace
}  // namespace bd
