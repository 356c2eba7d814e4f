#include "engine/audio/voice_mix.h"

#include <algorithm>
#include <cmath>

namespace bd {

namespace {

constexpr float kEffectsGain = 0.8f;
constexpr float kMusicGain = 0.45f;
constexpr float kEngineGain = 1.0f;
// A second start of a clip this soon after the first (a button that plays its
// own click and is clicked) is the same sound.
constexpr uint32_t kSameSoundMs = 60;
constexpr size_t kMaxVoices = 16;

}  // namespace

std::map<std::string, SoundClip> VoiceMix::makeClips(const synth::Library& library, int rate) {
  std::map<std::string, SoundClip> clips;
  for (const std::string& name : library.names()) clips.emplace(name, library.render(name, rate));
  return clips;
}

void VoiceMix::setClips(std::map<std::string, SoundClip> clips) {
  voices_.clear();
  tune_ = nullptr;
  clips_ = std::move(clips);
  ready_ = !clips_.empty();
}

void VoiceMix::apply(const SoundFrame& frame, uint32_t nowMs) {
  for (const std::string& cue : frame.cues) {
    auto clip = ready_ ? clips_.find(cue) : clips_.end();
    if (clip == clips_.end()) continue;
    auto last = lastStart_.find(cue);
    if (last != lastStart_.end() && nowMs - last->second < kSameSoundMs) continue;
    lastStart_[cue] = nowMs;
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());  // the oldest makes way
    voices_.push_back({&clip->second, 0});
  }
  engine_.setRunning(frame.engineRunning);
  engine_.setSpeed(frame.engineKmh);
  if (!frame.music.empty() && ready_) {
    auto loop = clips_.find(frame.music);
    const SoundClip* tune = loop != clips_.end() ? &loop->second : nullptr;
    if (tune != tune_) musicAt_ = 0;
    tune_ = tune;
  }
  music_ = tune_ && !frame.music.empty();
  master_ = frame.masterVolume;
}

void VoiceMix::mix(float* out, int count) {
  std::fill(out, out + count, 0.0f);
  if (!ready_) return;
  if (static_cast<int>(scratch_.size()) < count) scratch_.resize(count);
  engine_.render(scratch_.data(), count);
  static const SoundClip kSilence;
  const SoundClip& tune = tune_ ? *tune_ : kSilence;
  // The volume and the music switch glide over a few milliseconds: no clicks.
  const float glide = 1.0f - std::exp(-1.0f / (0.01f * rate_));
  for (int i = 0; i < count; ++i) {
    masterNow_ += glide * (master_ - masterNow_);
    musicNow_ += glide * ((music_ ? 1.0f : 0.0f) - musicNow_);
    float s = kEngineGain * scratch_[i];
    if (musicNow_ > 1e-4f && !tune.samples.empty()) s += kMusicGain * musicNow_ * tune.samples[musicAt_];
    if (!tune.samples.empty() && (music_ || musicNow_ > 1e-4f)) musicAt_ = (musicAt_ + 1) % tune.samples.size();
    out[i] = s * masterNow_;
  }
  for (Voice& v : voices_) {
    const size_t n = std::min(static_cast<size_t>(count), v.clip->samples.size() - v.at);
    for (size_t i = 0; i < n; ++i) out[i] += kEffectsGain * masterNow_ * v.clip->samples[v.at + i];
    v.at += n;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.at >= v.clip->samples.size(); }),
                voices_.end());
  // Many sounds at once may add up past full scale: above the knee they are
  // bent smoothly towards it instead of being cut.
  constexpr float kKnee = 0.8f, kRoom = 1.0f - kKnee;
  for (int i = 0; i < count; ++i) {
    const float size = std::fabs(out[i]);
    if (size > kKnee) out[i] = std::copysign(kKnee + kRoom * std::tanh((size - kKnee) / kRoom), out[i]);
  }
}

}  // namespace bd
