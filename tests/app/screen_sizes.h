#pragma once
// The windows and phone screens the interface is laid out for in the layout
// tests, where a part of the 3D set lands on the laid-out canvas, and the
// game they lay out (Chinese, the bridge in test mode: no videos).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "app/game_app.h"
#include "engine/ui/interface_input.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/transform.h"

namespace bd::layout_test {

// Not launched yet: the caller sets its preferences first.
inline GameApp* newGame() {
  AppSetup setup;
  setup.assetRoot = BINDAY_ASSET_DIR;
  setup.quiet = true;
  setup.locale = "zh_CN.UTF-8";
  auto* app = new GameApp(setup);
  app->config().bridgeOverrides["isTest"] = Value(true);
  return app;
}

struct Screen {
  int w, h;
  float pixelsPerMm;
  std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

// Desktop windows at 96 dpi, and phones held either way at about 400 dpi.
inline const std::vector<Screen> kScreens = {
    {800, 600, InterfaceInput::kDesktopPixelsPerMm},   {1024, 768, InterfaceInput::kDesktopPixelsPerMm},
    {1280, 720, InterfaceInput::kDesktopPixelsPerMm},  {1366, 768, InterfaceInput::kDesktopPixelsPerMm},
    {1920, 1080, InterfaceInput::kDesktopPixelsPerMm}, {2560, 1080, InterfaceInput::kDesktopPixelsPerMm},
    {3840, 2160, InterfaceInput::kDesktopPixelsPerMm}, {540, 700, InterfaceInput::kDesktopPixelsPerMm},
    {720, 1280, InterfaceInput::kDesktopPixelsPerMm},  {600, 800, InterfaceInput::kDesktopPixelsPerMm},
    {2400, 1080, 16.0f},                               {1080, 2400, 16.0f},
};

struct Rect {
  glm::vec2 min{1e9f}, max{-1e9f};
  bool empty() const { return min.x > max.x; }
  bool overlaps(glm::vec2 a, glm::vec2 b) const { return min.x < b.x && a.x < max.x && min.y < b.y && a.y < max.y; }
  void add(glm::vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

// Points on the outside of every renderer under the object, world space: a
// box's corners, a cylinder's two rims (its round top and foot, not the
// square around them), any other shape's box.
inline void outlinePoints(const Object& o, std::vector<glm::vec3>& out) {
  if (auto* r = o.get<MeshRenderer>(); r && r->visible) {
    const glm::mat4 m = glm::scale(r->transform().localToWorld(), r->size);
    const bool round = r->mesh == "cylinder" || r->mesh == "low cylinder";
    if (round) {
      constexpr int kSteps = 48;
      for (int i = 0; i < kSteps; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSteps;
        for (float y : {-0.5f, 0.5f}) out.emplace_back(m * glm::vec4(0.5f * std::cos(a), y, 0.5f * std::sin(a), 1.0f));
      }
    } else {
      for (int i = 0; i < 8; ++i) {
        out.emplace_back(m * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f));
      }
    }
  }
  for (const Object* child : o.children()) {
    if (child->activeSelf()) outlinePoints(*child, out);
  }
}

// Where the points land on a canvas of that size seen through the camera
// (interface units, y up); inView false when any lies behind the camera.
inline Rect onCanvas(const std::vector<glm::vec3>& points, const glm::mat4& viewProj, glm::vec2 canvasSize,
                     bool& inView) {
  Rect r;
  inView = true;
  for (glm::vec3 p : points) {
    const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
    if (clip.w <= 0.0f) {
      inView = false;
      continue;
    }
    r.add((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * canvasSize);
  }
  return r;
}

}  // namespace bd::layout_test
