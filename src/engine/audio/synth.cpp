#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace bd {

namespace {

constexpr double kTau = 6.283185307179586;

// Equal-tempered pitch of a note counted in semitones from A4 (440 Hz).
double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }
constexpr int C3 = -21, F3 = -16, G3 = -14, A2 = -24;
constexpr int E4 = -5, F4 = -4, Fs4 = -3, G4 = -2, A4 = 0, B4 = 2;
constexpr int C5 = 3, D5 = 5, E5 = 7, F5 = 8, G5 = 10, A5 = 12, B5 = 14, C6 = 15, E6 = 19;

// Noise the same on every run.
class Noise {
 public:
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  uint32_t state_ = 22222u;
};

enum class Wave { Sine, Soft, Triangle };

float wave(Wave w, double phase) {
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return static_cast<float>(std::sin(kTau * p));
    // A round square: odd harmonics that fall off fast, bright without fizz.
    case Wave::Soft:
      return static_cast<float>(0.8 * std::sin(kTau * p) + 0.27 * std::sin(3 * kTau * p) + 0.1 * std::sin(5 * kTau * p));
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
  }
  return 0.0f;
}

struct Tone {
  double start = 0, length = 0.1;  // seconds
  double fromHz = 440, toHz = 440;  // a straight glide between the two
  float gain = 0.5f;
  Wave shape = Wave::Sine;
  double attack = 0.005;
  double decay = 0.0;  // >0: exponential fall with this time constant instead of a held level
};

class Canvas {
 public:
  Canvas(int rate, double seconds) : rate_(rate), samples_(static_cast<size_t>(seconds * rate + 0.5), 0.0f) {}

  void add(const Tone& t) {
    const size_t first = index(t.start), count = static_cast<size_t>(t.length * rate_);
    const double release = std::min(0.02, t.length / 4);
    double phase = 0.0;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
      const double at = static_cast<double>(i) / rate_;
      const double hz = t.fromHz + (t.toHz - t.fromHz) * at / t.length;
      double env = std::min(1.0, at / t.attack) * std::min(1.0, (t.length - at) / release);
      if (t.decay > 0) env *= std::exp(-at / t.decay);
      samples_[first + i] += static_cast<float>(t.gain * env) * wave(t.shape, phase);
      phase += hz / rate_;
    }
  }

  // Noise through a one-pole low-pass (cutoff in Hz), shaped by env(t in 0..1).
  void addNoise(double start, double length, float gain, double cutoffHz, const std::function<double(double)>& env) {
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

  // Keeps the loudest sample at peak and fades the ends so the clip starts and
  // stops in silence (a loop's notes end inside it already).
  SoundClip finish(std::string name, float peak, bool loop) {
    float most = 0.0f;
    for (float s : samples_) most = std::max(most, std::fabs(s));
    const float scale = most > 0 ? peak / most : 0.0f;
    for (float& s : samples_) s *= scale;
    if (!loop) {
      const size_t fade = std::min(samples_.size() / 4, static_cast<size_t>(rate_ * 0.005));
      for (size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / fade;
        samples_[i] *= g;
        samples_[samples_.size() - 1 - i] *= g;
      }
    }
    return SoundClip{std::move(name), std::move(samples_), rate_, loop};
  }

 private:
  size_t index(double seconds) const { return static_cast<size_t>(seconds * rate_ + 0.5); }
  int rate_;
  std::vector<float> samples_;
};

SoundClip click(int rate) {
  Canvas c(rate, 0.05);
  c.add({0, 0.05, 2200, 1500, 0.8f, Wave::Sine, 0.001, 0.008});
  c.addNoise(0, 0.012, 0.5f, 6000, [](double t) { return 1 - t; });
  return c.finish("click", 0.6f, false);
}

// The countdown's last seconds: a short wooden knock, higher and drier than a click.
SoundClip tick(int rate) {
  Canvas c(rate, 0.08);
  c.add({0, 0.08, 1800, 1750, 0.8f, Wave::Sine, 0.0005, 0.012});
  c.add({0, 0.05, 3600, 3500, 0.3f, Wave::Sine, 0.0005, 0.006});
  return c.finish("tick", 0.5f, false);
}

SoundClip coin(int rate) {
  Canvas c(rate, 0.5);
  c.add({0, 0.09, note(B5), note(B5), 0.6f, Wave::Soft, 0.002});
  c.add({0.08, 0.42, note(E6), note(E6), 0.6f, Wave::Soft, 0.002, 0.12});
  return c.finish("coin", 0.55f, false);
}

// The arm's film lasts ten seconds: it lifts the bin, shakes it over the
// hopper and lowers it again.
SoundClip arm(int rate) {
  Canvas c(rate, 10.0);
  c.add({0.0, 3.5, 80, 130, 0.35f, Wave::Triangle, 0.3});
  c.addNoise(0.0, 3.5, 0.25f, 900, [](double t) { return std::min(1.0, t * 4) * std::min(1.0, (1 - t) * 8); });
  for (int i = 0; i < 9; ++i) {  // the rubbish tumbling out
    const double at = 3.6 + i * 0.17 + (i % 3) * 0.03;
    c.addNoise(at, 0.12, 0.8f - i * 0.05f, 2500, [](double t) { return std::exp(-6 * t); });
    c.add({at, 0.1, 120.0 - i * 4, 70, 0.4f, Wave::Sine, 0.002, 0.03});
  }
  c.add({5.3, 0.35, 60, 40, 0.7f, Wave::Sine, 0.002, 0.09});  // the bin set down on the arm
  c.add({6.3, 3.5, 130, 80, 0.35f, Wave::Triangle, 0.3});
  c.addNoise(6.3, 3.5, 0.25f, 900, [](double t) { return std::min(1.0, t * 8) * std::min(1.0, (1 - t) * 4); });
  return c.finish("arm", 0.7f, false);
}

// The body tipping its load into the hopper: a hydraulic rise and a long slide of rubbish.
SoundClip unload(int rate) {
  Canvas c(rate, 4.0);
  c.add({0.0, 2.0, 70, 120, 0.35f, Wave::Triangle, 0.25});
  c.addNoise(0.8, 3.2, 0.9f, 400, [](double t) { return std::min(1.0, t * 5) * (1 - t); });
  c.addNoise(1.2, 2.4, 0.4f, 2000, [](double t) { return std::sin(3.14159 * t) * (0.6 + 0.4 * std::sin(40 * t)); });
  return c.finish("unload", 0.7f, false);
}

SoundClip win(int rate) {
  Canvas c(rate, 1.7);
  const int rise[] = {C5, E5, G5, C6};
  for (int i = 0; i < 4; ++i) c.add({i * 0.13, 0.16, note(rise[i]), note(rise[i]), 0.5f, Wave::Soft, 0.004});
  for (int n : {C5, E5, G5, C6}) c.add({0.55, 1.1, note(n), note(n), 0.3f, Wave::Soft, 0.01, 0.45});
  return c.finish("win", 0.7f, false);
}

SoundClip fail(int rate) {
  Canvas c(rate, 1.8);
  const int fall[] = {G4, Fs4, F4};
  for (int i = 0; i < 3; ++i) c.add({i * 0.3, 0.28, note(fall[i]), note(fall[i]), 0.5f, Wave::Triangle, 0.01});
  c.add({0.9, 0.85, note(E4), note(E4) * 0.97, 0.55f, Wave::Triangle, 0.01, 0.5});
  return c.finish("fail", 0.6f, false);
}

// Eight seconds at 120 beats a minute: a bass on the beats, a picked chord on
// the eighths and a hi-hat. Every note ends inside its slot, so the loop is seamless.
SoundClip music(int rate) {
  constexpr double beat = 0.5;
  Canvas c(rate, 16 * beat);
  const int roots[] = {C3, A2, F3, G3};
  const int chords[4][3] = {{C5, E5, G5}, {A4, C5, E5}, {A4, C5, F5}, {G4, B4, D5}};
  const int tune[16] = {E5, G5, A5, G5, E5, C5, D5, E5, C5, A4, C5, D5, G4, C5, D5, E5};
  for (int bar = 0; bar < 4; ++bar) {
    for (int b = 0; b < 4; ++b) {
      const double at = (bar * 4 + b) * beat;
      c.add({at, beat * 0.9, note(roots[bar]), note(roots[bar]), 0.5f, Wave::Triangle, 0.01, 0.3});
      for (int e = 0; e < 2; ++e) {
        const int n = chords[bar][(b * 2 + e) % 3];
        c.add({at + e * beat / 2, beat * 0.45, note(n), note(n), 0.12f, Wave::Soft, 0.003, 0.08});
        c.addNoise(at + e * beat / 2, 0.04, 0.15f, 8000, [](double t) { return 1 - t; });
      }
      const int m = tune[bar * 4 + b];
      c.add({at, beat * 0.8, note(m), note(m), 0.22f, Wave::Sine, 0.01, 0.25});
    }
  }
  return c.finish("music", 0.5f, true);
}

const std::map<std::string, SoundClip (*)(int), std::less<>>& makers() {
  static const std::map<std::string, SoundClip (*)(int), std::less<>> table{
      {"click", click}, {"coin", coin}, {"arm", arm}, {"unload", unload},
      {"win", win},     {"fail", fail}, {"tick", tick},   {"music", music},
  };
  return table;
}

}  // namespace

namespace synth {

const std::vector<std::string>& clipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, make] : makers()) out.push_back(name);
    return out;
  }();
  return names;
}

SoundClip render(std::string_view name, int sampleRate) {
  auto it = makers().find(name);
  if (it == makers().end() || sampleRate <= 0) return SoundClip{std::string(name), {}, sampleRate, false};
  return it->second(sampleRate);
}

}  // namespace synth

float EngineTone::frequencyFor(float kmh) {
  // A diesel's tick-over near 45 Hz, climbing through the gears' range.
  return 45.0f + 2.2f * std::min(std::fabs(kmh), 80.0f);
}

void EngineTone::render(float* out, int count) {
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
    out[i] = level_ * loud * static_cast<float>(throb * v / 2.2);
    phase_ += frequencyFor(kmh_) / rate_;
    if (phase_ >= 8.0) phase_ -= 8.0;
  }
}

}  // namespace bd
