#include "platform/animation.h"

#include "engine/anim/animation_clips.h"
#include "platform/log.h"
#include "platform/time.h"

namespace bd {

namespace {

// A clip whose tracks name objects that are not there is a scene or clip
// fault worth one line, not a stop: the rest of the clip still plays.
void applyClip(const AnimationClip& clip, Object& root, float t, ClipTargets& targets, bool& warned, DevLog& log) {
  const int missing = clip.apply(root, t, targets);
  if (missing > 0 && !warned) {
    warned = true;
    log.write("clip '" + clip.name + "' on '" + root.name() + "': " + std::to_string(missing) +
              " of its tracks name no object");
  }
}

}  // namespace

void Animation::describe(ClassBuilder<Animation>& c) {
  c.showsOnly();
  c.field("clips", &Animation::clips);
  c.field("lengths", &Animation::lengths);
  c.field("speed", &Animation::speed);
  c.field("current", &Animation::current);
  c.field("clipTime", &Animation::clipTime);
  c.field("playCount", &Animation::playCount);
}
BD_REGISTER(Animation)

// Reading the clips here makes a bad clip file stop the scene's load, where
// scene faults are reported, rather than some frame later.
void Animation::awake() { clipLibrary(engine()); }

void Animation::update() {
  if (current.empty()) return;
  clipTime += time().deltaTime() * speed;
  pose();
}

void Animation::play(const std::string& clip) {
  if (clip == current && isPlaying()) return;
  current = clip;
  clipTime = 0.0f;
  ++playCount;
  keyed_ = clipLibrary(engine()).find(current);
  settled_ = false;
  pose();
}

void Animation::pose() {
  if (!keyed_ || settled_) return;
  applyClip(*keyed_, object(), keyed_->clipTimeAt(clipTime), targets_, warned_, log());
  settled_ = !keyed_->loop && clipTime >= keyed_->length;
}

float Animation::clipLength(const std::string& clip) const {
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i] != clip) continue;
    if (i < lengths.size()) return lengths[i];
    const AnimationClip* keyed = clipLibrary(engine()).find(clip);
    return keyed ? keyed->length : 1.0f;
  }
  return 0.0f;
}

bool Animation::hasClip(const std::string& clip) const {
  for (const auto& c : clips) {
    if (c == clip) return true;
  }
  return false;
}

void Animator::describe(ClassBuilder<Animator>& c) {
  c.showsOnly();
  c.field("clip", &Animator::clip);
  c.field("playTime", &Animator::playTime);
}
BD_REGISTER(Animator)

void Animator::awake() { clipLibrary(engine()); }

void Animator::update() {
  playTime += time().deltaTime();
  if (settled_) return;
  const AnimationClip* keyed = clipLibrary(engine()).find(clip);
  if (!keyed) return;
  applyClip(*keyed, object(), keyed->clipTimeAt(playTime), targets_, warned_, log());
  settled_ = !keyed->loop && playTime >= keyed->length;
}

}  // namespace bd
