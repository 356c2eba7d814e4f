#pragma once
// What the game's sound should be doing this frame, read from the scene:
// the truck's speed for the engine's hum, sounds that game events start (the
// arm's pick-up film, the drop-off's unloading, coins paid, the outcome
// panels opening), the clips game code played, and whether the music runs
// (its key). GameApp polls it once a frame, after the frame has run, and
// hands the result to the engine's audio output.
#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace bd {

class Engine;

class SoundCues {
 public:
  // The sound of the frame the engine just ran; takes its audio().play calls
  // and interface clicks.
  SoundFrame poll(Engine& engine);

  // The clip a game's audio().play name sounds as; "" when it has none.
  static std::string clipFor(const std::string& played);

 private:
  void watchAnimations(Engine& engine, SoundFrame& frame);
  void watchOutcome(Engine& engine, SoundFrame& frame);
  void watchCoins(Engine& engine, SoundFrame& frame);

  // Last seen state by object instance id: an object new to the scene only
  // sets its baseline, so loading a scene starts no sound.
  std::map<int, int> animationPlays_;
  std::map<int, bool> animatorOn_;
  std::map<int, bool> dialogShown_;
  int coins_ = -1;  // -1: no balance yet
};

}  // namespace bd
