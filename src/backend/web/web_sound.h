#pragma once
// The browser build's sound: the game's mix (VoiceMix) streamed through
// emscripten's OpenAL, which plays it with the page's Web Audio. The page
// has no audio thread, so each frame tops up a short queue of buffers.
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/synth.h"

namespace bd {

class WebSound : public AudioOutput {
 public:
  // Null (and why) when the browser gives no audio context. Plays the
  // library's clips; the library outlives the sound.
  static std::unique_ptr<WebSound> open(const synth::Library& library, std::string& why);
  ~WebSound() override;
  WebSound(const WebSound&) = delete;
  WebSound& operator=(const WebSound&) = delete;

  void apply(const SoundFrame& frame) override;

 private:
  struct Impl;
  explicit WebSound(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bd
