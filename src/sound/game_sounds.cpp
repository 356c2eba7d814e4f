#include "sound/game_sounds.h"

#include <algorithm>
#include <cmath>

namespace bd {

namespace {

using synth::Canvas;
using synth::note;
using synth::Wave;

// Notes in semitones from A4.
constexpr int C3 = -21, F3 = -16, G3 = -14, A2 = -24;
constexpr int E4 = -5, F4 = -4, Fs4 = -3, G4 = -2, A4 = 0, B4 = 2;
constexpr int C5 = 3, D5 = 5, E5 = 7, F5 = 8, G5 = 10, A5 = 12, B5 = 14, C6 = 15, E6 = 19;

SoundClip click(int rate) {
  Canvas c(rate, 0.05);
  c.add({0, 0.05, 2200, 1500, 0.8f, Wave::Sine, 0.001, 0.008});
  c.addNoise(0, 0.012, 0.5f, 6000, [](double t) { return 1 - t; });
  return c.finish(sounds::kClick, 0.6f, false);
}

// The countdown's last seconds: a short wooden knock, higher and drier than a click.
SoundClip tick(int rate) {
  Canvas c(rate, 0.08);
  c.add({0, 0.08, 1800, 1750, 0.8f, Wave::Sine, 0.0005, 0.012});
  c.add({0, 0.05, 3600, 3500, 0.3f, Wave::Sine, 0.0005, 0.006});
  return c.finish(sounds::kTick, 0.5f, false);
}

SoundClip coin(int rate) {
  Canvas c(rate, 0.5);
  c.add({0, 0.09, note(B5), note(B5), 0.6f, Wave::Soft, 0.002});
  c.add({0.08, 0.42, note(E6), note(E6), 0.6f, Wave::Soft, 0.002, 0.12});
  return c.finish(sounds::kCoin, 0.55f, false);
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
  return c.finish(sounds::kArm, 0.7f, false);
}

// The body tipping its load into the hopper: a hydraulic rise and a long slide of rubbish.
SoundClip unload(int rate) {
  Canvas c(rate, 4.0);
  c.add({0.0, 2.0, 70, 120, 0.35f, Wave::Triangle, 0.25});
  c.addNoise(0.8, 3.2, 0.9f, 400, [](double t) { return std::min(1.0, t * 5) * (1 - t); });
  c.addNoise(1.2, 2.4, 0.4f, 2000, [](double t) { return std::sin(3.14159 * t) * (0.6 + 0.4 * std::sin(40 * t)); });
  return c.finish(sounds::kUnload, 0.7f, false);
}

SoundClip win(int rate) {
  Canvas c(rate, 1.7);
  const int rise[] = {C5, E5, G5, C6};
  for (int i = 0; i < 4; ++i) c.add({i * 0.13, 0.16, note(rise[i]), note(rise[i]), 0.5f, Wave::Soft, 0.004});
  for (int n : {C5, E5, G5, C6}) c.add({0.55, 1.1, note(n), note(n), 0.3f, Wave::Soft, 0.01, 0.45});
  return c.finish(sounds::kWin, 0.7f, false);
}

SoundClip fail(int rate) {
  Canvas c(rate, 1.8);
  const int fall[] = {G4, Fs4, F4};
  for (int i = 0; i < 3; ++i) c.add({i * 0.3, 0.28, note(fall[i]), note(fall[i]), 0.5f, Wave::Triangle, 0.01});
  c.add({0.9, 0.85, note(E4), note(E4) * 0.97, 0.55f, Wave::Triangle, 0.01, 0.5});
  return c.finish(sounds::kFail, 0.6f, false);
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
  return c.finish(sounds::kMusic, 0.5f, true);
}

}  // namespace

const synth::Library& gameSounds() {
  static const synth::Library library({
      {sounds::kClick, click}, {sounds::kCoin, coin}, {sounds::kArm, arm}, {sounds::kUnload, unload},
      {sounds::kWin, win},     {sounds::kFail, fail}, {sounds::kTick, tick},   {sounds::kMusic, music},
  });
  return library;
}

}  // namespace bd
