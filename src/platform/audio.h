#pragma once
// Audio as the game sees it: one master volume and sources that play clips.
// The sounds a frame should make are gathered into a SoundFrame after it runs
// and handed to the engine's AudioOutput: the window's sound device, or
// headless a silent one (plays are still counted and can be checked).
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace bd {

// What the speakers should do now.
struct SoundFrame {
  bool engineRunning = false;  // the truck's hum: a truck is in the scene and the game runs
  float engineKmh = 0.0f;
  std::vector<std::string> cues;  // clip names to start now, in order
  std::string music;              // the looping clip to play; empty: none
  float masterVolume = 1.0f;
};

// Where sound goes. A backend's device implements it.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // False for the silent output: nothing listens, so nothing need be worked out.
  virtual bool audible() const { return true; }
  // Starts this frame's cues and sets the hum, the music and the volume.
  virtual void apply(const SoundFrame& frame) = 0;
};

class Audio {
 public:
  Audio() = default;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  float masterVolume() const { return masterVolume_; }
  void setMasterVolume(float v) { masterVolume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

  void play(const std::string& clip) {
    ++playCount_;
    lastClip_ = clip;
    if (!output_->audible()) return;
    played_.push_back(clip);
    // Taken once a frame; should nobody take them, the recent ones are kept.
    if (played_.size() > kMaxPending) played_.pop_front();
  }
  int playCount() const { return playCount_; }
  const std::string& lastClip() const { return lastClip_; }
  // The names played since the last call, in order (none while silent).
  std::vector<std::string> takePlayed() {
    std::vector<std::string> out(played_.begin(), played_.end());
    played_.clear();
    return out;
  }

  // A button clicked or a toggle flipped by a pointer (its click sound).
  void interfaceClicked() {
    if (output_->audible()) ++interfaceClicks_;
  }
  int takeInterfaceClicks() { return std::exchange(interfaceClicks_, 0); }

  // The sound device; the silent one until a backend sets one.
  AudioOutput& output() { return *output_; }
  void setOutput(AudioOutput* output) { output_ = output ? output : &silent_; }

 private:
  class Silent : public AudioOutput {
   public:
    bool audible() const override { return false; }
    void apply(const SoundFrame&) override {}
  };
  static constexpr size_t kMaxPending = 64;
  float masterVolume_ = 1.0f;
  int playCount_ = 0;
  std::string lastClip_;
  std::deque<std::string> played_;
  int interfaceClicks_ = 0;
  Silent silent_;
  AudioOutput* output_ = &silent_;
};

}  // namespace bd
