// A veil folded into what it covers must leave the very pixel that drawing
// it would: checked against straight-alpha blending, layer by layer, for
// stacks of quads and veils in the orders that occur (a dim under a card, a
// dim over another panel's dim, the fade over all of it).
#include "engine/render/veil_fold.h"

#include <gtest/gtest.h>

#include <vector>

namespace bd {
namespace {

struct Layer {
  glm::vec4 colour;
  bool veil;
};

glm::vec3 over(glm::vec3 under, glm::vec4 c) { return glm::vec3(c) * c.a + under * (1.0f - c.a); }

// Every layer drawn, veils too.
glm::vec3 drawn(glm::vec3 scene, const std::vector<Layer>& layers) {
  glm::vec3 px = scene;
  for (const Layer& l : layers) px = over(px, l.colour);
  return px;
}

// The veils skipped; the scene and each quad carry the fold of the veils after them.
glm::vec3 folded(glm::vec3 scene, const std::vector<Layer>& layers) {
  std::vector<glm::vec4> veils;
  for (const Layer& l : layers) {
    if (l.veil) veils.push_back(l.colour);
  }
  glm::vec3 px = foldAfter(veils, 0).apply(scene);
  size_t before = 0;
  for (const Layer& l : layers) {
    if (l.veil) {
      ++before;
      continue;
    }
    const glm::vec3 rgb = foldAfter(veils, before).apply(glm::vec3(l.colour));
    px = over(px, glm::vec4(rgb, l.colour.a));
  }
  return px;
}

TEST(VeilFoldTest, FoldingAVeilLeavesThePixelDrawingItWould) {
  const glm::vec4 dim(0.05f, 0.07f, 0.12f, 0.5f), fade(0.0f, 0.0f, 0.0f, 0.3f), black(0, 0, 0, 1);
  const glm::vec4 plate(0.1f, 0.13f, 0.2f, 0.86f), card(0.12f, 0.15f, 0.25f, 1.0f), text(1, 1, 1, 0.7f);
  const std::vector<std::vector<Layer>> stacks = {
      {},
      {{dim, true}},
      {{plate, false}, {dim, true}, {card, false}, {text, false}},
      {{plate, false}, {dim, true}, {card, false}, {dim, true}, {text, false}, {fade, true}},
      {{text, false}, {black, true}, {plate, false}},
      {{fade, true}, {fade, true}},
  };
  for (const glm::vec3 scene : {glm::vec3(0.4f, 0.6f, 0.9f), glm::vec3(0.0f), glm::vec3(1.0f)}) {
    for (size_t s = 0; s < stacks.size(); ++s) {
      const glm::vec3 want = drawn(scene, stacks[s]), got = folded(scene, stacks[s]);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1e-5f) << "stack " << s << " channel " << c;
    }
  }
}

TEST(VeilFoldTest, NoVeilsChangeNothing) {
  EXPECT_TRUE(foldAfter({}, 0).identity());
  EXPECT_TRUE(foldAfter({glm::vec4(0.2f, 0.3f, 0.4f, 0.5f)}, 1).identity());
  EXPECT_TRUE(foldOf(glm::vec4(0.2f, 0.3f, 0.4f, 0.0f)).identity());
}

}  // namespace
}  // namespace bd
