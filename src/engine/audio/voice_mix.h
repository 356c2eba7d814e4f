#pragma once
// The game's sound as mono samples: the clips its cues start, the truck's hum
// and the music loop under one master volume. Each sound device pulls its
// samples from one: SDL's audio thread on the desktop, the OpenAL queue in
// the browser. Not thread-safe: the device says when the other side may touch it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/synth.h"

namespace bd {

class VoiceMix {
 public:
  explicit VoiceMix(int rate) : rate_(rate), engine_(rate) {}
  int rate() const { return rate_; }

  // Every clip of the library at this rate (slow: the desktop makes them on a
  // thread of its own).
  static std::map<std::string, SoundClip> makeClips(const synth::Library& library, int rate);
  // The clips to play from now on; until then the mix is silent.
  void setClips(std::map<std::string, SoundClip> clips);
  bool ready() const { return ready_; }

  // Starts the frame's cues and sets the hum, the music and the volume; nowMs
  // is the device's clock: a second start of a clip within a few milliseconds
  // of the first is the same sound.
  void apply(const SoundFrame& frame, uint32_t nowMs);
  void mix(float* out, int count);

 private:
  struct Voice {
    const SoundClip* clip;
    size_t at;
  };
  int rate_;
  bool ready_ = false;
  std::map<std::string, SoundClip> clips_;
  std::map<std::string, uint32_t> lastStart_;
  std::vector<Voice> voices_;
  EngineTone engine_;
  const SoundClip* tune_ = nullptr;  // the loop last asked for; it fades out once the music is off
  bool music_ = false;
  size_t musicAt_ = 0;
  float master_ = 1.0f, masterNow_ = 1.0f, musicNow_ = 0.0f;
  std::vector<float> scratch_;
};

}  // namespace bd
