/*
 * Builds sounds by arithmetic. A Canvas mixes tones and filtered noise by adding them into one
 * buffer; finish() then sets the level and moves the samples out, so it has to be the last call.
 * The library renders a named recipe at the rate asked for. EngineTone instead runs on without
 * end, carrying its phase, speed and level from one render call to the next.
 */
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bd {

namespace {

constexpr double kTau = 6.283185307179586;

// Noise the same on every run.
class Noise {
 public:
  float next() {
    // Relies on unsigned wrap-around. Dropping the low 8 bits leaves 0 to 2^24 - 1, which the next
    // line maps to -1 up to just below 1.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  uint32_t state_ = 22222u;
};

float wave(synth::Wave w, double phase) {
  using synth::Wave;
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return static_cast<float>(std::sin(kTau * p));
    // A round square: odd harmonics that fall off fast, bright without fizz.
    case Wave::Soft:
      return static_cast<float>(0.8 * std::sin(kTau * p) + 0.27 * std::sin(3 * kTau * p) + 0.1 * std::sin(5 * kTau * p));
    // Climbs from -1 at p = 0 to 1 at 0.5 and falls back: p = 0.75 gives 0.
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
  }
  return 0.0f;
}

}  // namespace

namespace synth {

// Twelve semitones double the pitch: 12 gives 880 Hz and -12 gives 220 Hz.
double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

Canvas::Canvas(int rate, double seconds) : rate_(rate), samples_(static_cast<size_t>(seconds * rate + 0.5), 0.0f) {}

void Canvas::add(const Tone& t) {
  const size_t first = index(t.start), count = static_cast<size_t>(t.length * rate_);
  // A short tone gives at most its last quarter to the release: 0.04 s long, it fades over 0.01 s.
  const double release = std::min(0.02, t.length / 4);
  double phase = 0.0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const double at = static_cast<double>(i) / rate_;
    const double hz = t.fromHz + (t.toHz - t.fromHz) * at / t.length;
    double env = std::min(1.0, at / t.attack) * std::min(1.0, (t.length - at) / release);
    if (t.decay > 0) env *= std::exp(-at / t.decay);
    samples_[first + i] += static_cast<float>(t.gain * env) * wave(t.shape, phase);
    // The phase is summed step by step so a gliding pitch stays smooth; multiplying hz by the time
    // would carry the pitch beyond toHz.
    phase += hz / rate_;
  }
}

// Each call starts the same noise from its seed and smooths it with a one-pole low-pass. The
// envelope is given progress from 0 towards 1, not seconds.
void Canvas::addNoise(double start, double length, float gain, double cutoffHz, const std::function<double(double)>& env) {
  Noise noise;
  const float k = static_cast<float>(1.0 - std::exp(-kTau * cutoffHz / rate_));
  float low = 0.0f;
  const size_t first = index(start), count = static_cast<size_t>(length * rate_);
  const double attack = 0.001 * rate_;  // samples
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    low += k * (noise.next() - low);
    const double shape = env(static_cast<double>(i) / count) * std::min(1.0, i / attack);
    samples_[first + i] += gain * static_cast<float>(shape) * low;
  }
}

SoundClip Canvas::finish(std::string name, float peak, bool loop) {
  float most = 0.0f;
  for (float s : samples_) most = std::max(most, std::fabs(s));
  // Brings the loudest sample to peak: 2.0 with a peak of 0.8 scales by 0.4. A silent canvas
  // avoids the division.
  const float scale = most > 0 ? peak / most : 0.0f;
  for (float& s : samples_) s *= scale;
  if (!loop) {
    // At most 5 ms at each end, and never over a quarter of the clip, so the fades cannot overlap.
    // Loops skip this because it would leave a dip at the seam.
    const size_t fade = std::min(samples_.size() / 4, static_cast<size_t>(rate_ * 0.005));
    for (size_t i = 0; i < fade; ++i) {
      const float g = static_cast<float>(i) / fade;
      samples_[i] *= g;
      samples_[samples_.size() - 1 - i] *= g;
    }
  }
  return SoundClip{std::move(name), std::move(samples_), rate_, loop};
}

std::vector<std::string> Library::names() const {
  std::vector<std::string> out;
  for (const auto& [name, recipe] : recipes_) out.push_back(name);
  return out;
}

SoundClip Library::render(std::string_view name, int sampleRate) const {
  for (const auto& [known, recipe] : recipes_) {
    if (known == name && sampleRate > 0) return recipe(sampleRate);
  }
  // An unknown name or a rate of 0 or less gives a clip without samples.
  return SoundClip{std::string(name), {}, sampleRate, false};
}

}  // namespace synth

// Reversing sounds like going forward: -20 gives 89 Hz. From 80 km/h up it stays at 221 Hz.
float EngineTone::frequencyFor(float kmh) {
  // A diesel's tick-over near 45 Hz, climbing through the gears' range.
  return 45.0f + 2.2f * std::min(std::fabs(kmh), 80.0f);
}

void EngineTone::render(float* out, int count) {
  // Speed and level cover about 63% of the way to their targets in 0.15 s and 0.05 s, at any
  // sample rate, so changes do not click.
  const float glide = 1.0f - std::exp(-1.0f / (0.15f * rate_));
  const float fade = 1.0f - std::exp(-1.0f / (0.05f * rate_));
  for (int i = 0; i < count; ++i) {
    kmh_ += glide * (targetKmh_ - kmh_);
    level_ += fade * (targetLevel_ - level_);
    // Everything below is a function of the phase alone: a faster engine is
    // the same wave played faster.
    const double p = phase_;
    const double throb = 0.75 + 0.25 * std::sin(kTau * p / 4);
    const double v = std::sin(kTau * p) + 0.5 * std::sin(2 * kTau * p) + 0.3 * std::sin(3 * kTau * p) + 0.4 * std::sin(kTau * p / 2);
    const float loud = 0.25f + 0.35f * std::min(kmh_ / 60.0f, 1.0f);
    // 2.2 is the sum of the four sine weights, which keeps the wave within -1 to 1 before loudness
    // is applied.
    out[i] = level_ * loud * static_cast<float>(throb * v / 2.2);
    phase_ += frequencyFor(kmh_) / rate_;
    // The slowest part repeats every 4 cycles and the half-rate one every 2, so dropping 8 leaves
    // the wave unbroken; wrapping at 1 would make it jump.
    if (phase_ >= 8.0) phase_ -= 8.0;
  }
}

}  // namespace bd
