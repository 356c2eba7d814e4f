#pragma once
// The flow light: a light band that sweeps across an interface image whose
// material is on the "lustrebox/Flowlight" shader. The math is here, free of
// OpenGL, so it can be checked on its own; the interface renderer's fragment
// shader (kFlowLightGlsl below) is the same math, line for line.
//
// What the material's properties do:
//   _WidthRate, _HeightRate, _XOffset, _YOffset  where the image's sprite lies
//       in its atlas page (rates of the page's size), so the band runs across
//       the sprite, not across the whole page;
//   _MainTex        the band's picture, repeated; without one (or when it
//       cannot be read) a soft leaning streak of our own;
//   _Tiling         band repeats across (x) and up (y) the sprite;
//   _Width          stretches the band across the sprite (2 is twice as wide);
//   _MoveSpeed      band repeats that pass a point per second;
//   _AmScale        how far the band's edge waves, in band repeats, from the
//       bottom of the sprite to its top;
//   _FlowlightColor the band's colour; its alpha is the band's strength;
//   _ClipSoftX/Y    the band fades out within that many pixels of the
//       image's edges.
#include <cmath>

#include <glm/glm.hpp>

#include "platform/render.h"

namespace bd {

struct FlowLight {
  glm::vec4 color{1.0f};
  float moveSpeed = 2.0f;
  glm::vec2 tiling{1.0f, 1.0f};
  float amScale = 0.05f;
  float widthRate = 1.0f, heightRate = 1.0f, xOffset = 0.0f, yOffset = 0.0f;
  glm::vec2 clipSoft{10.0f, 10.0f};
  float width = 1.0f;
};

inline constexpr const char* kFlowLightShader = "lustrebox/Flowlight";

inline FlowLight flowLightOf(const Material& m) {
  FlowLight f;
  f.color = m.getVector("_FlowlightColor", f.color);
  f.moveSpeed = m.getFloat("_MoveSpeed", f.moveSpeed);
  const glm::vec4 tiling = m.getVector("_Tiling", glm::vec4(f.tiling, 0.0f, 0.0f));
  f.tiling = glm::vec2(tiling.x, tiling.y);
  f.amScale = m.getFloat("_AmScale", f.amScale);
  f.widthRate = m.getFloat("_WidthRate", f.widthRate);
  f.heightRate = m.getFloat("_HeightRate", f.heightRate);
  f.xOffset = m.getFloat("_XOffset", f.xOffset);
  f.yOffset = m.getFloat("_YOffset", f.yOffset);
  f.clipSoft = glm::vec2(m.getFloat("_ClipSoftX", f.clipSoft.x), m.getFloat("_ClipSoftY", f.clipSoft.y));
  f.width = m.getFloat("_Width", f.width);
  return f;
}

// An atlas-page texture coordinate as a place on the sprite: (0, 0) its
// bottom left, (1, 1) its top right.
inline glm::vec2 flowSpriteLocal(const FlowLight& f, glm::vec2 pageUv) {
  const float w = f.widthRate != 0.0f ? f.widthRate : 1.0f;
  const float h = f.heightRate != 0.0f ? f.heightRate : 1.0f;
  return glm::vec2((pageUv.x - f.xOffset) / w, (pageUv.y - f.yOffset) / h);
}

// Where on the band's picture a place of the sprite is at time t (seconds).
inline glm::vec2 flowBandUv(const FlowLight& f, glm::vec2 local, float t) {
  constexpr float kTwoPi = 6.28318530718f;
  const float width = f.width > 0.0f ? f.width : 1.0f;
  const float wave = f.amScale * std::sin(kTwoPi * local.y);
  return glm::vec2((local.x * f.tiling.x + wave) / width - t * f.moveSpeed, local.y * f.tiling.y);
}

// How far the stand-in streak leans, in band repeats per band-picture height,
// so that on screen it leans the same on a wide button as on a square one:
// 0.6 pixels right for every pixel up. size: the image in pixels.
inline float flowStreakLean(const FlowLight& f, glm::vec2 size) {
  const float width = f.width > 0.0f ? f.width : 1.0f;
  if (size.x <= 0.0f || f.tiling.y == 0.0f) return 0.0f;
  return 0.6f * (size.y / size.x) * f.tiling.x / (width * f.tiling.y);
}

// A clock reading brought into the band's first period: the band looks the
// same, and single-precision sums stay exact after hours of play.
inline float flowWrappedTime(const FlowLight& f, double t) {
  if (f.moveSpeed == 0.0f) return 0.0f;
  const double cycles = t * static_cast<double>(f.moveSpeed);
  return static_cast<float>((cycles - std::floor(cycles)) / static_cast<double>(f.moveSpeed));
}

// The stand-in band picture: a soft streak a fifth of the repeat wide,
// brightest in its middle. 0 to 1.
inline float flowStreak(glm::vec2 bandUv, float lean) {
  const float across = bandUv.x - lean * bandUv.y;
  const float d = std::fabs(across - std::floor(across) - 0.5f);
  const float k = glm::clamp(1.0f - d / 0.1f, 0.0f, 1.0f);
  return k * k * (3.0f - 2.0f * k);
}

// 1 inside the image, falling to 0 at its edges over clipSoft pixels.
// localPixels: the place in pixels from the image's bottom left; size: the
// image's size in pixels.
inline float flowEdgeFade(const FlowLight& f, glm::vec2 localPixels, glm::vec2 size) {
  const glm::vec2 toEdge = glm::min(localPixels, size - localPixels);
  const float fx = f.clipSoft.x > 0.0f ? glm::clamp(toEdge.x / f.clipSoft.x, 0.0f, 1.0f) : 1.0f;
  const float fy = f.clipSoft.y > 0.0f ? glm::clamp(toEdge.y / f.clipSoft.y, 0.0f, 1.0f) : 1.0f;
  return fx * fy;
}

// The fragment shader's twin of the functions above. vLocal is
// flowSpriteLocal of the vertex's page coordinate; vColor the image's tint.
inline constexpr const char* kFlowLightGlsl = R"(
uniform vec4 uFlowColor;
uniform float uFlowSpeed;
uniform vec2 uFlowTiling;
uniform float uFlowAmScale;
uniform float uFlowWidth;
uniform vec2 uFlowClipSoft;
uniform vec2 uFlowSize;
uniform float uFlowTime;
uniform int uFlowHasPicture;
uniform float uFlowLean;
uniform sampler2D uFlowPicture;
float flowStreak(vec2 bandUv) {
  float across = bandUv.x - uFlowLean * bandUv.y;
  float d = abs(fract(across) - 0.5);
  float k = clamp(1.0 - d / 0.1, 0.0, 1.0);
  return k * k * (3.0 - 2.0 * k);
}
float flowEdgeFade(vec2 localPixels) {
  vec2 toEdge = min(localPixels, uFlowSize - localPixels);
  float fx = uFlowClipSoft.x > 0.0 ? clamp(toEdge.x / uFlowClipSoft.x, 0.0, 1.0) : 1.0;
  float fy = uFlowClipSoft.y > 0.0 ? clamp(toEdge.y / uFlowClipSoft.y, 0.0, 1.0) : 1.0;
  return fx * fy;
}
vec4 flowLight(vec4 base, vec2 local) {
  float width = uFlowWidth > 0.0 ? uFlowWidth : 1.0;
  float wave = uFlowAmScale * sin(6.28318530718 * local.y);
  vec2 bandUv = vec2((local.x * uFlowTiling.x + wave) / width - uFlowTime * uFlowSpeed, local.y * uFlowTiling.y);
  vec4 band = uFlowHasPicture != 0 ? texture(uFlowPicture, bandUv) : vec4(1.0, 1.0, 1.0, flowStreak(bandUv));
  float strength = band.a * uFlowColor.a * flowEdgeFade(local * uFlowSize);
  return vec4(base.rgb + band.rgb * uFlowColor.rgb * strength * base.a, base.a);
}
)";

}  // namespace bd
