#pragma once
// The game's sounds, made at start-up rather than loaded: each clip is
// rendered into mono float samples in -1..1, the same on every run. The
// truck's engine is not a clip but a tone that follows its speed.
#include <string>
#include <string_view>
#include <vector>

namespace bd {

struct SoundClip {
  std::string name;
  std::vector<float> samples;  // mono
  int sampleRate = 0;
  bool loop = false;  // the music: its end runs on into its start
  double seconds() const { return sampleRate ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

namespace synth {

// Names of every clip: "click", "coin", "arm", "unload", "win", "fail", "tick", "music".
const std::vector<std::string>& clipNames();
// The named clip at sampleRate; an unknown name gives an empty clip.
SoundClip render(std::string_view name, int sampleRate);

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
