#pragma once
// What the game's sound should be doing this frame, read from the scene:
// the truck's speed for the engine, sounds that game events start (the arm's
// pick-up film, the drop-off's unloading, coins paid, the outcome dialogs
// opening), the clips game code played, and whether the music runs. Polled
// once a frame by the sound backend; the game never calls it.
#include <map>
#include <string>
#include <vector>

namespace bd {

class Engine;

struct SoundFrame {
  bool engineRunning = false;  // a truck is in the scene and the game runs
  float engineKmh = 0.0f;
  std::vector<std::string> cues;  // clip names to start now, in order
  bool music = false;
  float masterVolume = 1.0f;
};

class SoundCues {
 public:
  // Collects the engine's audio().play calls; detach before the engine goes.
  void attach(Engine& engine);
  void detach(Engine& engine);
  // A clip started from outside the scene (a button click of the pointer router).
  void cue(std::string clip) { pending_.push_back(std::move(clip)); }
  SoundFrame poll(Engine& engine);

  // The clip a game's audio().play name sounds as; "" when it has none.
  static std::string clipFor(const std::string& played);

 private:
  void watchAnimations(Engine& engine, SoundFrame& frame);
  void watchOutcome(Engine& engine, SoundFrame& frame);
  void watchCoins(Engine& engine, SoundFrame& frame);

  std::vector<std::string> pending_;
  // Last seen state by object instance id: an object new to the scene only
  // sets its baseline, so loading a scene starts no sound.
  std::map<int, int> animationPlays_;
  std::map<int, bool> animatorOn_;
  std::map<int, bool> dialogShown_;
  int coins_ = -1;  // -1: no balance yet
};

}  // namespace bd
