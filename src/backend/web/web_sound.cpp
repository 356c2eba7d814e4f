#include "backend/web/web_sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/audio/voice_mix.h"

namespace bd {

namespace {

// Four blocks of about 40 ms: enough to ride over a late frame, short enough
// that a click is heard with its press.
constexpr int kBuffers = 4;
constexpr int kBlockSamples = 2048;

}  // namespace

struct WebSound::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint source = 0;
  ALuint buffers[kBuffers] = {};
  std::unique_ptr<VoiceMix> voices;
  std::vector<float> block = std::vector<float>(kBlockSamples);
  std::vector<int16_t> pcm = std::vector<int16_t>(kBlockSamples);
  int rate = 48000;

  ~Impl() {
    if (source) alDeleteSources(1, &source);
    if (buffers[0]) alDeleteBuffers(kBuffers, buffers);
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
  }

  void fill(ALuint buffer) {
    voices->mix(block.data(), kBlockSamples);
    for (int i = 0; i < kBlockSamples; ++i) pcm[i] = static_cast<int16_t>(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), kBlockSamples * sizeof(int16_t), rate);
  }

  // Refills every block the source has played and keeps it playing.
  void topUp() {
    ALint done = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &done);
    for (; done > 0; --done) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(source, 1, &buffer);
      fill(buffer);
      alSourceQueueBuffers(source, 1, &buffer);
    }
    // A page in the background gets no frames: the queue ran dry and stopped.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source);
  }
};

WebSound::WebSound(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebSound::~WebSound() = default;

std::unique_ptr<WebSound> WebSound::open(const synth::Library& library, std::string& why) {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (impl->device) impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context) {
    why = "no sound: the browser gives no audio context";
    return nullptr;
  }
  alcMakeContextCurrent(impl->context);
  ALCint rate = 0;
  alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
  if (rate > 0) impl->rate = rate;
  impl->voices = std::make_unique<VoiceMix>(impl->rate);
  // Made at once: there is no thread to make them on in this build.
  impl->voices->setClips(VoiceMix::makeClips(library, impl->rate));
  alGenSources(1, &impl->source);
  alGenBuffers(kBuffers, impl->buffers);
  for (ALuint buffer : impl->buffers) impl->fill(buffer);
  alSourceQueueBuffers(impl->source, kBuffers, impl->buffers);
  alSourcePlay(impl->source);
  return std::unique_ptr<WebSound>(new WebSound(std::move(impl)));
}

void WebSound::apply(const SoundFrame& frame) {
  impl_->voices->apply(frame, static_cast<uint32_t>(emscripten_get_now()));
  impl_->topUp();
}

}  // namespace bd
