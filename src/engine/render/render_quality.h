#pragma once
// Quality presets of the 3D picture: how many pixels the scene is drawn at,
// which shadows it gets and whether mirrors show their reflection. A software
// renderer draws every pixel on the CPU, so it gets the cheap preset unless
// the player asks for another. Header only and free of OpenGL, so the choice
// can be checked without a window.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace bd {

enum class RenderQuality { Auto, Low, Medium, High };

struct QualityPreset {
  float renderScale = 1.0f;  // share of the window's width and height the scene is drawn at
  bool shadowMap = false;    // a sun shadow map; without it, soft blobs under what moves
  bool reflections = false;  // mirrors draw their reflection; without it, their own colour
  float reflectionScale = 1.0f;  // share of a reflection texture's asked size
  bool skyGradient = false;      // a graded sky costs a full-screen pass
  // A scene drawn smaller is stretched over the window pixel by pixel rather
  // than filtered: on a software renderer that is half the cost of the pass.
  bool sharpStretch = false;
  int cloudLayers = 0;  // cloud layers of the graded sky, each a few noise reads a sky pixel
  // A mesh whose radius over its distance is below this is not drawn: a
  // software renderer pays for every vertex of the town's small parts.
  float detailAngle = 1.0f / 400.0f;
  // Share of the effects' particles thrown (dust, litter, confetti): each is
  // a blended quad or a box the software renderer pays for pixel by pixel.
  float particleShare = 1.0f;
  // Pictures shrunk with distance blend two of their smaller copies
  // (trilinear); without it they read the nearest copy only, half the texels
  // a software renderer reads for each pixel of the town.
  bool trilinear = true;
  // A mirror's picture is drawn again every this many frames: it is the
  // whole town seen once more, and a reflection a frame old does not show.
  int reflectionEvery = 1;
};

inline std::optional<RenderQuality> qualityFromName(std::string_view name) {
  if (name == "auto") return RenderQuality::Auto;
  if (name == "low") return RenderQuality::Low;
  if (name == "medium") return RenderQuality::Medium;
  if (name == "high") return RenderQuality::High;
  return std::nullopt;
}

inline const char* qualityName(RenderQuality q) {
  switch (q) {
    case RenderQuality::Low: return "low";
    case RenderQuality::Medium: return "medium";
    case RenderQuality::High: return "high";
    default: return "auto";
  }
}

// GL_RENDERER of Mesa's CPU drivers ("llvmpipe (LLVM 15.0.6, 256 bits)") and Google's.
inline bool isSoftwareRenderer(std::string_view glRenderer) {
  for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader"}) {
    if (glRenderer.find(soft) != std::string_view::npos) return true;
  }
  return false;
}

inline RenderQuality resolveQuality(RenderQuality asked, std::string_view glRenderer) {
  if (asked != RenderQuality::Auto) return asked;
  return isSoftwareRenderer(glRenderer) ? RenderQuality::Low : RenderQuality::High;
}

inline QualityPreset presetFor(RenderQuality q) {
  switch (q) {
    case RenderQuality::Low: return {0.5f, false, false, 0.0f, false, true, 0, 1.0f / 100.0f, 0.3f, false, 1};
    case RenderQuality::Medium: return {2.0f / 3.0f, false, true, 0.5f, true, false, 1, 1.0f / 160.0f, 0.6f, true, 2};
    default: return {1.0f, true, true, 1.0f, true, false, 2, 1.0f / 400.0f, 1.0f, true, 1};
  }
}

// The scene's pixels for a window of drawable pixels: never empty, never
// more than the window.
inline glm::ivec2 scaledSize(glm::ivec2 drawable, float scale) {
  scale = std::clamp(scale, 0.0f, 1.0f);
  return {std::max(1, static_cast<int>(std::lround(drawable.x * scale))),
          std::max(1, static_cast<int>(std::lround(drawable.y * scale)))};
}

// Side of a reflection texture asked at askedSide: scaled by the preset, and
// no finer than the scene it is seen in (more pixels would only be averaged away).
inline int reflectionSide(int askedSide, float scale, glm::ivec2 sceneSize) {
  const int scaled = static_cast<int>(std::lround(std::max(askedSide, 1) * std::clamp(scale, 0.0f, 1.0f)));
  return std::clamp(scaled, 16, std::max(16, std::max(sceneSize.x, sceneSize.y)));
}

// Drawing threads for Mesa's software renderer when the player has not
// chosen: twice the cores the game may run on. Mesa itself starts one per
// core the game may run on; on a shared machine the two counts measured
// within each other's noise (README, Performance).
inline int softwareRendererThreads(int cores) { return std::clamp(2 * cores, 2, 16); }

}  // namespace bd
