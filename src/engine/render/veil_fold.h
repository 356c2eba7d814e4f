#pragma once
// Veils folded into what they cover. A veil is one flat colour over the whole
// window: a panel's dim, the black of a scene fading in. Drawn, it blends
// every pixel of the window once more, which costs a software renderer
// several milliseconds a frame. Blending is a weighted average, so a veil
// over everything drawn before it comes out the same as that colour change
// made on each thing as it is drawn (colour * keep + add): on the scene's
// last pass and on every quad drawn before the veil. A renderer that draws
// the scene in one last full-window pass and then the interface lays the
// veils on those and skips the veils.
#include <algorithm>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace bd {

struct ColourFold {
  float keep = 1.0f;    // share of the colour under the veils that shows
  glm::vec3 add{0.0f};  // the veils' own colour, laid on
  glm::vec3 apply(glm::vec3 c) const { return c * keep + add; }
  bool identity() const { return keep == 1.0f && add == glm::vec3(0.0f); }
};

// One veil (straight alpha, as the interface blends).
inline ColourFold foldOf(glm::vec4 veil) {
  const float a = std::clamp(veil.a, 0.0f, 1.0f);
  return {1.0f - a, glm::vec3(veil) * a};
}

// What lies over something drawn after the first `from` veils: the veils
// after those, the earliest first.
inline ColourFold foldAfter(const std::vector<glm::vec4>& veils, size_t from) {
  ColourFold f;
  for (size_t i = from; i < veils.size(); ++i) {
    const ColourFold v = foldOf(veils[i]);
    f.keep *= v.keep;
    f.add = f.add * v.keep + v.add;
  }
  return f;
}

}  // namespace bd
