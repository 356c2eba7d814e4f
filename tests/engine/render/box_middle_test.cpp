// A box's middle drawn flat must give every pixel the colour the box shader
// would: checked against the shader's sums, written out here as the shader
// has them, over a grid of pixels of the middle, for the boxes the HUD uses
// (a panel with a shadow and a gradient, a round button, a rimmed card).
#include "engine/render/box_middle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace bd::box_middle {
namespace {

float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The interface shader's rounded look of a flat colour at p, before the veils.
glm::vec4 shaderLook(glm::vec4 colour, const BoxPixels& b, glm::vec2 p) {
  const float r = std::min(b.radius, std::min(b.half.x, b.half.y));
  const float d = roundedBox(p, b.half, r);
  const float body = colour.a * std::clamp(0.5f - d, 0.0f, 1.0f);
  const float up = std::clamp(p.y / std::max(b.half.y, 1.0f), -1.0f, 1.0f);
  glm::vec3 rgb = glm::vec3(colour) * (1.0f + b.gradient * 0.5f * up);
  if (b.rim > 0.0f) rgb = glm::mix(rgb, rgb * 0.68f, std::clamp(d + b.rim + 0.5f, 0.0f, 1.0f));
  float shade = 0.0f;
  if (b.shadow > 0.0f) {
    const float ds = roundedBox(p + glm::vec2(0.0f, b.shadow * 0.4f), b.half, r);
    shade = 0.42f * colour.a * (1.0f - smoothstep(-b.shadow * 0.5f, b.shadow, ds));
  }
  const float a = body + shade * (1.0f - body);
  return glm::vec4(a > 0.0f ? glm::min(rgb, glm::vec3(1.0f)) * body / a : rgb, a);
}

struct Case {
  const char* name;
  BoxPixels box;
  glm::vec4 colour;
  float leastShare;  // of the box's area the middle covers at least
};

TEST(BoxMiddleTest, FlatMiddleMatchesTheShaderEverywhereInIt) {
  const Case cases[] = {
      {"panel with shadow and gradient", {{160.0f, 50.0f}, 24.0f, 14.0f, 0.35f, 0.0f}, {0.12f, 0.16f, 0.24f, 0.72f}, 0.6f},
      {"round button", {{90.0f, 90.0f}, 90.0f, 11.0f, 0.25f, 0.0f}, {0.1f, 0.12f, 0.2f, 0.6f}, 0.3f},
      {"rimmed opaque card", {{200.0f, 150.0f}, 30.0f, 20.0f, 0.2f, 3.0f}, {0.9f, 0.8f, 0.6f, 1.0f}, 0.6f},
      {"no shadow, square corners", {{60.0f, 20.0f}, 0.0f, 0.0f, 0.0f, 0.0f}, {0.3f, 0.6f, 0.3f, 0.5f}, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto middle = middleRect(c.box);
    ASSERT_TRUE(middle.has_value());
    const glm::vec2 size = middle->hi - middle->lo;
    EXPECT_GE(size.x * size.y, c.leastShare * 4.0f * c.box.half.x * c.box.half.y);
    const float halfHeight = std::max(c.box.half.y, 1.0f);
    const auto bottom = middleColour(c.colour, c.box, middle->lo.y / halfHeight);
    const auto top = middleColour(c.colour, c.box, middle->hi.y / halfHeight);
    ASSERT_TRUE(bottom && top);
    for (int i = 0; i <= 20; ++i) {
      for (int j = 0; j <= 20; ++j) {
        const glm::vec2 t(i / 20.0f, j / 20.0f);
        const glm::vec2 p = middle->lo + size * t;
        const glm::vec4 flat = glm::mix(*bottom, *top, t.y);  // the quad's colours, interpolated
        const glm::vec4 want = shaderLook(c.colour, c.box, p);
        for (int k = 0; k < 4; ++k) ASSERT_NEAR(flat[k], want[k], 1e-4f) << "at " << p.x << "," << p.y;
      }
    }
  }
}

TEST(BoxMiddleTest, NoMiddleWhereItWouldNotPay) {
  // Smaller than the smallest middle worth its quads.
  EXPECT_FALSE(middleRect({{6.0f, 6.0f}, 3.0f, 4.0f, 0.2f, 0.0f}).has_value());
  // A thin bar: the shadow's even part never opens.
  EXPECT_FALSE(middleRect({{200.0f, 6.0f}, 6.0f, 10.0f, 0.0f, 0.0f}).has_value());
}

TEST(BoxMiddleTest, NoFlatColourWhereTheGradientClamps) {
  const BoxPixels box{{100.0f, 40.0f}, 10.0f, 8.0f, 0.6f, 0.0f};
  EXPECT_FALSE(middleColour({0.9f, 0.95f, 0.8f, 1.0f}, box, 1.0f).has_value());
  EXPECT_TRUE(middleColour({0.9f, 0.95f, 0.8f, 1.0f}, box, -1.0f).has_value());
}

}  // namespace
}  // namespace bd::box_middle
