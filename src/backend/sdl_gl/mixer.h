#pragma once
// The window build's sound: the game's synthesised clips, the truck's engine
// hum and a music loop mixed on SDL's audio thread. The main thread hands
// it one SoundFrame a frame; nothing else crosses between the two.
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/synth.h"

namespace bd {

// The window build's audio output (Engine::setAudioOutput).
class Mixer : public AudioOutput {
 public:
  // Opens the default sound device; null (and why) when there is none.
  // The library's clips are made on a thread of their own, so the first frames
  // may be silent; the library outlives the mixer.
  static std::unique_ptr<Mixer> open(const synth::Library& clips, std::string& why);
  ~Mixer() override;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Starts this frame's cues and sets the engine, music and volume.
  void apply(const SoundFrame& frame) override;
  // The player's output volume (0 to 1): scales the game's master volume from the next frame on.
  void setOutputGain(float gain);

 private:
  struct Impl;
  explicit Mixer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bd
