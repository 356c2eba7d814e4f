#pragma once
// The middle of a rounded interface box. A box is one quad whose shader works
// out, for every pixel, the distance to the rounded corners, the rim and the
// shadow; inside, away from all three, those sums come out the same and only
// the gradient changes, linearly from bottom to top. On a software renderer
// the HUD's boxes cover over a third of the window, so their middles are
// drawn as a plain quad with the colours this works out at its two edges,
// and only a ring along the edge keeps the distance sums. Header only and
// free of OpenGL, so it can be checked against the shader's sums.
#include <algorithm>
#include <optional>

#include <glm/glm.hpp>

namespace bd::box_middle {

// A box as its shader sees it, in pixels.
struct BoxPixels {
  glm::vec2 half;  // half width, half height
  float radius;    // corner radius asked for; the shader keeps it within the half size
  float shadow;    // how far the soft shadow reaches; 0 for none
  float gradient;  // top lighter by half of this, bottom darker
  float rim;       // width of the darker rim; 0 for none
};

// From the box's centre, pixels, y up.
struct Rect {
  glm::vec2 lo, hi;
};

// The shader's signed distance to a rounded rectangle.
inline float roundedBox(glm::vec2 p, glm::vec2 half, float r) {
  const glm::vec2 q = glm::abs(p) - half + r;
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Where the shader's sums are even: the body whole (past its antialiased
// edge and the rim's), and the shadow, which sits 0.4 of its reach lower,
// past the half reach over which it fades. Both distances grow the same way
// in every direction from inside a convex box, so a rectangle whose corners
// pass passes everywhere. The rectangle is the largest of one shape that
// does: as deep in from the sides as the top is from the top less the
// shadow's shift, the bottom as much nearer the edge.
inline std::optional<Rect> middleRect(const BoxPixels& b, float smallest = 8.0f) {
  const float radius = std::min(b.radius, std::min(b.half.x, b.half.y));
  const float bodyEdge = -(std::max(b.rim, 0.0f) + 0.5f) - 0.5f;  // half a pixel to spare
  const float shadowEdge = -0.5f * b.shadow - 0.5f;
  const float shift = 0.4f * b.shadow;
  const auto even = [&](glm::vec2 p) {
    if (roundedBox(p, b.half, radius) > bodyEdge) return false;
    return b.shadow <= 0.0f || roundedBox(p + glm::vec2(0.0f, shift), b.half, radius) <= shadowEdge;
  };
  const auto at = [&](float inset) {
    return Rect{{-b.half.x + inset, -b.half.y + std::max(inset - shift, 0.0f)},
                {b.half.x - inset, b.half.y - inset - shift}};
  };
  const auto passes = [&](const Rect& r) {
    return even(r.lo) && even(r.hi) && even({r.lo.x, r.hi.y}) && even({r.hi.x, r.lo.y});
  };
  const auto bigEnough = [&](const Rect& r) { return r.hi.x - r.lo.x >= smallest && r.hi.y - r.lo.y >= smallest; };
  // The smallest inset that passes, to a pixel: the corners only pass more
  // the deeper in they go.
  float low = 0.0f, high = std::min(b.half.x, b.half.y);
  if (!passes(at(high))) return std::nullopt;
  while (high - low > 0.5f) {
    const float mid = 0.5f * (low + high);
    (passes(at(mid)) ? high : low) = mid;
  }
  const Rect r = at(high);
  if (!bigEnough(r)) return std::nullopt;
  return r;
}

// The colour the box shader gives a pixel of the middle at height up (-1 at
// the box's bottom edge, 1 at its top), before the veils: the body over its
// shadow. None where the gradient lifts a channel past 1, since the shader
// clamps there and a plain quad's colours would not.
inline std::optional<glm::vec4> middleColour(glm::vec4 colour, const BoxPixels& b, float up) {
  const glm::vec3 rgb = glm::vec3(colour) * (1.0f + b.gradient * 0.5f * up);
  if (rgb.r > 1.0f || rgb.g > 1.0f || rgb.b > 1.0f) return std::nullopt;
  const float body = colour.a;
  const float shade = b.shadow > 0.0f ? 0.42f * colour.a : 0.0f;
  const float a = body + shade * (1.0f - body);
  return glm::vec4(a > 0.0f ? rgb * body / a : rgb, a);
}

}  // namespace bd::box_middle
