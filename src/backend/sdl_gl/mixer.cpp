#include "backend/sdl_gl/mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/audio/synth.h"

namespace bd {

namespace {

constexpr int kWantedRate = 48000;
constexpr float kEffectsGain = 0.8f;
constexpr float kMusicGain = 0.45f;
constexpr float kEngineGain = 1.0f;
// A second start of a clip this soon after the first (a button that plays its
// own click and is clicked) is the same sound.
constexpr Uint32 kSameSoundMs = 60;
constexpr size_t kMaxVoices = 16;

}  // namespace

struct Mixer::Impl {
  SDL_AudioDeviceID device = 0;
  int rate = kWantedRate;
  std::thread maker;
  std::atomic<bool> ready{false};
  std::map<std::string, SoundClip> clips;  // written by the maker, read once ready

  // Main thread only.
  std::map<std::string, Uint32> lastStart;

  // Audio thread, and the main thread under the device lock.
  struct Voice {
    const SoundClip* clip;
    size_t at;
  };
  std::vector<Voice> voices;
  std::unique_ptr<EngineTone> engine;
  bool music = false;
  size_t musicAt = 0;
  float master = 1.0f, masterNow = 1.0f, musicNow = 0.0f;
  std::vector<float> scratch;

  ~Impl() {
    if (device) SDL_CloseAudioDevice(device);
    if (maker.joinable()) maker.join();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void mix(float* out, int count) {
    std::fill(out, out + count, 0.0f);
    if (!ready.load(std::memory_order_acquire)) return;
    if (static_cast<int>(scratch.size()) < count) scratch.resize(count);
    engine->render(scratch.data(), count);
    const SoundClip& tune = clips.at("music");
    // The volume and the music switch glide over a few milliseconds: no clicks.
    const float glide = 1.0f - std::exp(-1.0f / (0.01f * rate));
    for (int i = 0; i < count; ++i) {
      masterNow += glide * (master - masterNow);
      musicNow += glide * ((music ? 1.0f : 0.0f) - musicNow);
      float s = kEngineGain * scratch[i];
      if (musicNow > 1e-4f && !tune.samples.empty()) s += kMusicGain * musicNow * tune.samples[musicAt];
      if (!tune.samples.empty() && (music || musicNow > 1e-4f)) musicAt = (musicAt + 1) % tune.samples.size();
      out[i] = s * masterNow;
    }
    for (Voice& v : voices) {
      const size_t n = std::min(static_cast<size_t>(count), v.clip->samples.size() - v.at);
      for (size_t i = 0; i < n; ++i) out[i] += kEffectsGain * masterNow * v.clip->samples[v.at + i];
      v.at += n;
    }
    voices.erase(std::remove_if(voices.begin(), voices.end(), [](const Voice& v) { return v.at >= v.clip->samples.size(); }),
                 voices.end());
    // Many sounds at once may add up past full scale: above the knee they are
    // bent smoothly towards it instead of being cut.
    constexpr float kKnee = 0.8f, kRoom = 1.0f - kKnee;
    for (int i = 0; i < count; ++i) {
      const float size = std::fabs(out[i]);
      if (size > kKnee) out[i] = std::copysign(kKnee + kRoom * std::tanh((size - kKnee) / kRoom), out[i]);
    }
  }

  static void callback(void* self, Uint8* stream, int len) {
    static_cast<Impl*>(self)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
  }
};

Mixer::Mixer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Mixer::~Mixer() = default;

std::unique_ptr<Mixer> Mixer::open(std::string& why) {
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
  impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!impl->device) {
    why = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  impl->rate = got.freq;
  impl->engine = std::make_unique<EngineTone>(impl->rate);
  Impl* raw = impl.get();
  impl->maker = std::thread([raw] {
    for (const std::string& name : synth::clipNames()) raw->clips.emplace(name, synth::render(name, raw->rate));
    raw->ready.store(true, std::memory_order_release);
  });
  SDL_PauseAudioDevice(impl->device, 0);
  return std::unique_ptr<Mixer>(new Mixer(std::move(impl)));
}

void Mixer::apply(const SoundFrame& frame) {
  Impl& m = *impl_;
  const bool ready = m.ready.load(std::memory_order_acquire);
  const Uint32 now = SDL_GetTicks();
  std::vector<const SoundClip*> starts;
  for (const std::string& cue : frame.cues) {
    auto clip = ready ? m.clips.find(cue) : m.clips.end();
    if (!ready || clip == m.clips.end()) continue;
    auto last = m.lastStart.find(cue);
    if (last != m.lastStart.end() && now - last->second < kSameSoundMs) continue;
    m.lastStart[cue] = now;
    starts.push_back(&clip->second);
  }
  SDL_LockAudioDevice(m.device);
  for (const SoundClip* clip : starts) {
    if (m.voices.size() >= kMaxVoices) m.voices.erase(m.voices.begin());  // the oldest makes way
    m.voices.push_back({clip, 0});
  }
  m.engine->setRunning(frame.engineRunning);
  m.engine->setSpeed(frame.engineKmh);
  m.music = frame.music;
  m.master = frame.masterVolume;
  SDL_UnlockAudioDevice(m.device);
}

}  // namespace bd
