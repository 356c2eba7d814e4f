#include "backend/sdl_gl/mixer.h"

#include <algorithm>
#include <map>
#include <thread>

#include <SDL.h>

#include "engine/audio/voice_mix.h"

namespace bd {

namespace {

constexpr int kWantedRate = 48000;

}  // namespace

struct Mixer::Impl {
  SDL_AudioDeviceID device = 0;
  float outputGain = 1.0f;  // the player's, after the game's master volume
  std::thread maker;
  // The audio thread's, and the main thread's and the maker's under the device lock.
  std::unique_ptr<VoiceMix> voices;

  ~Impl() {
    if (device) SDL_CloseAudioDevice(device);
    if (maker.joinable()) maker.join();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  static void callback(void* self, Uint8* stream, int len) {
    static_cast<Impl*>(self)->voices->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
  }
};

Mixer::Mixer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Mixer::~Mixer() = default;

std::unique_ptr<Mixer> Mixer::open(const synth::Library& library, std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  SDL_AudioSpec want{}, got{};
  want.freq = kWantedRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Impl::callback;
  want.userdata = impl.get();
  // Paused until started below, so the callback never sees the mix missing.
  impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!impl->device) {
    why = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  impl->voices = std::make_unique<VoiceMix>(got.freq);
  Impl* raw = impl.get();
  // The clips are made on a thread of their own: the first frames may be silent.
  impl->maker = std::thread([raw, &library, rate = got.freq] {
    std::map<std::string, SoundClip> clips = VoiceMix::makeClips(library, rate);
    SDL_LockAudioDevice(raw->device);
    raw->voices->setClips(std::move(clips));
    SDL_UnlockAudioDevice(raw->device);
  });
  SDL_PauseAudioDevice(impl->device, 0);
  return std::unique_ptr<Mixer>(new Mixer(std::move(impl)));
}

void Mixer::apply(const SoundFrame& frame) {
  SoundFrame scaled = frame;
  scaled.masterVolume *= impl_->outputGain;
  SDL_LockAudioDevice(impl_->device);
  impl_->voices->apply(scaled, SDL_GetTicks());
  SDL_UnlockAudioDevice(impl_->device);
}

void Mixer::setOutputGain(float gain) { impl_->outputGain = std::clamp(gain, 0.0f, 1.0f); }

}  // namespace bd
