#pragma once
// Sounds made rather than loaded: a canvas of mono float samples in -1..1 that
// tones and filtered noise are drawn onto, the same on every run; a library of
// named recipes the sound device renders at its own rate; and the truck's
// engine, not a clip but a tone that follows its speed.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bd {

struct SoundClip {
  std::string name;
  std::vector<float> samples;  // mono
  int sampleRate = 0;
  bool loop = false;  // its end runs on into its start (a music loop)
  double seconds() const { return sampleRate ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

namespace synth {

// Equal-tempered pitch of a note counted in semitones from A4 (440 Hz).
double note(int semitonesFromA4);

enum class Wave { Sine, Soft, Triangle };

struct Tone {
  double start = 0, length = 0.1;   // seconds
  double fromHz = 440, toHz = 440;  // a straight glide between the two
  float gain = 0.5f;
  Wave shape = Wave::Sine;
  double attack = 0.005;
  double decay = 0.0;  // >0: exponential fall with this time constant instead of a held level
};

class Canvas {
 public:
  Canvas(int rate, double seconds);
  void add(const Tone& t);
  // Noise through a one-pole low-pass (cutoff in Hz), shaped by env(t in 0..1).
  void addNoise(double start, double length, float gain, double cutoffHz, const std::function<double(double)>& env);
  // Keeps the loudest sample at peak and fades the ends so the clip starts and
  // stops in silence (a loop's notes end inside it already).
  SoundClip finish(std::string name, float peak, bool loop);

 private:
  size_t index(double seconds) const { return static_cast<size_t>(seconds * rate_ + 0.5); }
  int rate_;
  std::vector<float> samples_;
};

// A game's sounds by name, each drawn at whatever rate the device asks for.
class Library {
 public:
  using Recipe = SoundClip (*)(int sampleRate);
  explicit Library(std::vector<std::pair<std::string, Recipe>> recipes) : recipes_(std::move(recipes)) {}
  std::vector<std::string> names() const;
  // The named clip at sampleRate; an unknown name or rate gives an empty clip.
  SoundClip render(std::string_view name, int sampleRate) const;

 private:
  std::vector<std::pair<std::string, Recipe>> recipes_;
};

}  // namespace synth

// The truck's engine: a throbbing hum whose pitch and loudness rise with the
// speed. The speed glides towards the one last set, so a jump in speed does
// not click; rendering in pieces gives the same samples as at once.
class EngineTone {
 public:
  explicit EngineTone(int sampleRate) : rate_(sampleRate) {}
  void setSpeed(float kmh) { targetKmh_ = kmh < 0 ? -kmh : kmh; }
  // Off: the hum fades out (no truck in the scene, the game paused).
  void setRunning(bool on) { targetLevel_ = on ? 1.0f : 0.0f; }
  void render(float* out, int count);

  // The hum's fundamental at a speed, in Hz.
  static float frequencyFor(float kmh);

 private:
  int rate_;
  float targetKmh_ = 0.0f, kmh_ = 0.0f;
  float targetLevel_ = 0.0f, level_ = 0.0f;
  double phase_ = 0.0;  // cycles of the fundamental, wrapped every eight
};

}  // namespace bd
