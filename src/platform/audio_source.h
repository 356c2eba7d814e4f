#pragma once
// A sound an object can play: a clip name the audio backend synthesises or
// loads. Headless, the Audio service only counts what was played.
#include <string>

#include "platform/audio.h"
#include "platform/component.h"

namespace bd {

class AudioSource : public Component {
  BD_COMPONENT(AudioSource)
 public:
  static void describe(ClassBuilder<AudioSource>& c);
  void play() { audio().play(clip); }
  std::string clip;
  float volume = 1.0f;
  bool loop = false;
};

}  // namespace bd
