/*
 * Makes an audio source's settings and its play operation reachable by name through the class
 * system.
 */
#include "platform/audio_source.h"

namespace bd {

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
  c.field("clip", &AudioSource::clip);
  c.field("volume", &AudioSource::volume);
  c.field("loop", &AudioSource::loop);
  c.op("play", &AudioSource::play);
}
BD_REGISTER(AudioSource)

}  // namespace bd
