#pragma once
// Audio as the game sees it: one master volume and sources that play clips.
// A backend (SDL's mixer in the window build) listens; headless counts plays.
#include <functional>
#include <string>

namespace bd {

class Audio {
 public:
  float masterVolume() const { return masterVolume_; }
  void setMasterVolume(float v) { masterVolume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

  void play(const std::string& clip) {
    ++playCount_;
    lastClip_ = clip;
    if (onPlay) onPlay(clip);
  }
  int playCount() const { return playCount_; }
  const std::string& lastClip() const { return lastClip_; }

  std::function<void(const std::string&)> onPlay;

 private:
  float masterVolume_ = 1.0f;
  int playCount_ = 0;
  std::string lastClip_;
};

}  // namespace bd
