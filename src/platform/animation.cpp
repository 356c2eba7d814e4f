/*
 * Times named clips and registers the fields of both animation components. play sets the current
 * clip and update advances its clock, which isPlaying compares with clipLength.
 */
#include "platform/animation.h"

#include "platform/time.h"

namespace bd {

void Animation::describe(ClassBuilder<Animation>& c) {
  c.field("clips", &Animation::clips);
  c.field("lengths", &Animation::lengths);
  c.field("speed", &Animation::speed);
  c.field("current", &Animation::current);
  c.field("clipTime", &Animation::clipTime);
  c.field("playCount", &Animation::playCount);
}
BD_REGISTER(Animation)

void Animation::update() {
  // Scaled by speed: at 2.0 a 3 s clip ends after 1.5 s.
  if (!current.empty()) clipTime += time().deltaTime() * speed;
}

void Animation::play(const std::string& clip) {
  if (clip == current && isPlaying()) return;
  current = clip;
  clipTime = 0.0f;
  ++playCount;
}

float Animation::clipLength(const std::string& clip) const {
  for (size_t i = 0; i < clips.size(); ++i) {
    // With three clips and two lengths, the third counts as 1 s. An unlisted clip gets 0, so it
    // never reads as playing.
    if (clips[i] == clip) return i < lengths.size() ? lengths[i] : 1.0f;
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
  c.field("clip", &Animator::clip);
  c.field("playTime", &Animator::playTime);
}
BD_REGISTER(Animator)

}  // namespace bd
