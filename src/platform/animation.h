#pragma once
// Animation as the game drives it: named clips played on an object's
// animation component, and animators that are enabled or disabled.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/time.h"

namespace bd {

// Plays named clips. The renderer poses the object from the clip and its time.
class Animation : public Component {
  BD_COMPONENT(Animation)
 public:
  static void describe(ClassBuilder<Animation>& c);
  void update() override;

  // Starts clip from its beginning; a clip already playing goes on.
  void play(const std::string& clip);
  bool isPlaying() const { return !current.empty() && clipTime < clipLength(current); }
  float clipLength(const std::string& clip) const;
  bool hasClip(const std::string& clip) const;

  std::vector<std::string> clips;  // names
  std::vector<float> lengths;      // seconds, same order
  float speed = 1.0f;
  std::string current;
  float clipTime = 0.0f;
  int playCount = 0;
};

// A state machine that animates while it is enabled; the game only switches it.
class Animator : public Component {
  BD_COMPONENT(Animator)
 public:
  static void describe(ClassBuilder<Animator>& c);
  void update() override { playTime += time().deltaTime(); }
  std::string clip;  // what the renderer plays while enabled
  float playTime = 0.0f;
};

}  // namespace bd
