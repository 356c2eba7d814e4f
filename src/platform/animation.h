#pragma once
// Animation as the game drives it: named clips played on an object's
// animation component, and animators that are enabled or disabled. A clip
// named in assets/tables/clips.json also poses the object's children while
// it plays (animation_clips.h); any other clip is only timed.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/time.h"

namespace bd {

struct AnimationClip;

// The objects a playing clip moves, found by their paths once and found again
// when the clip or the scene's tree changes.
struct ClipTargets {
  const AnimationClip* clip = nullptr;
  unsigned long tree = ~0ul;
  std::vector<Object*> objects;  // one a track, null where the path names none
  int missing = 0;
};

// Plays named clips. The scene gives each clip's length, which is what the
// game waits on; the clip's keys only move the visuals.
class Animation : public Component {
  BD_COMPONENT(Animation)
 public:
  static void describe(ClassBuilder<Animation>& c);
  void awake() override;
  void update() override;

  // Starts clip from its beginning; a clip already playing goes on.
  void play(const std::string& clip);
  bool isPlaying() const { return !current.empty() && clipTime < clipLength(current); }
  // The scene's length for clip; without one, the keyed clip's, else 1 s.
  float clipLength(const std::string& clip) const;
  bool hasClip(const std::string& clip) const;

  std::vector<std::string> clips;  // names
  std::vector<float> lengths;      // seconds, same order
  float speed = 1.0f;
  std::string current;
  float clipTime = 0.0f;
  int playCount = 0;

 private:
  void pose();
  const AnimationClip* keyed_ = nullptr;  // current's keys, if it has any
  bool settled_ = false;                  // the last pose of a finished clip is down
  bool warned_ = false;
  ClipTargets targets_;
};

// A state machine that animates while it is enabled; the game only switches
// it. Disabled, it freezes where it is; enabled again, it goes on from there.
class Animator : public Component {
  BD_COMPONENT(Animator)
 public:
  static void describe(ClassBuilder<Animator>& c);
  void awake() override;
  void update() override;
  std::string clip;  // what it plays while enabled
  float playTime = 0.0f;

 private:
  bool settled_ = false;
  bool warned_ = false;
  ClipTargets targets_;
};

}  // namespace bd
