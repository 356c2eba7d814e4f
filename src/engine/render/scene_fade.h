#pragma once
// How a newly loaded scene comes in: from black to the full picture over a
// fraction of a second of the frames drawn after the load. Only the picture
// fades; the load, the scene's clock and every timed step run as without it.
#include <algorithm>

namespace bd {

constexpr float kSceneFadeSeconds = 0.25f;
// The most one drawn frame moves the fade on, seconds: the long frame that
// follows a load still shows the fade's start.
constexpr float kLongestFadeStep = 0.05f;

// The black laid over the picture (0 clear .. 1 black) that many seconds into the fade.
inline float sceneFadeVeil(float age) {
  const float t = std::clamp(age / kSceneFadeSeconds, 0.0f, 1.0f);
  // Eased out: most of the picture is back early.
  return (1.0f - t) * (1.0f - t);
}

}  // namespace bd
