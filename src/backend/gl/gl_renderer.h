#pragma once
// The renderer of the window and the browser page: each frame the engine's cameras through
// SceneRenderer, then the interface over them through InterfaceRenderer, into
// the window's back buffer or the page's canvas. It also reads that buffer back for screenshots.
// Nothing of OpenGL shows through this header.
#include <memory>
#include <string>

#include "backend/gl/draw_surface.h"
#include "engine/render/render_quality.h"
#include "platform/renderer.h"

namespace bd {

class ScreenCapture;

struct RendererSettings {
  std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  std::string screenshotDir;  // where F12 saves pictures; empty: the working directory
  RenderQuality quality = RenderQuality::Auto;  // Auto: low on a software renderer, else high
};

class GlRenderer : public Renderer {
 public:
  // Needs the window's context current; null (and why) when the shaders do
  // not build. A missing font is not fatal: takeWarning() says so.
  static std::unique_ptr<GlRenderer> create(const DrawSurface& window, const RendererSettings& settings,
                                            std::string& why);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws the engine's cameras and widgets into the back buffer.
  void render(Engine& engine) override;
  // Before the drawn frame is shown: writes the pictures asked for since the
  // last one (the game's, and F12's when screenshotKey); returns the F12
  // picture's path ("" when none was asked for, or it failed: see takeWarning()).
  std::string writeScreenshots(bool screenshotKey);

  bool saveScreenshot(const std::string& path, std::string& why);
  // The game's screenshots (Engine::setScreenCapture): written as the frame is shown.
  ScreenCapture& screenCapture();
  // The preset the 3D picture is drawn with (Auto resolved against the driver).
  RenderQuality quality() const;
  // Another preset for the 3D picture from the next frame on (Auto resolved as at the start).
  void setQuality(RenderQuality asked);
  // For timing runs: from now on the drawing pass named ("scene", "stretch"
  // or "interface") is left out of every other block of `frames` frames.
  void leaveOutEveryOther(const std::string& pass, int frames);
  // Whether the frame drawn last was drawn without that pass.
  bool leftOutLastFrame() const;
  // The last thing that went wrong without stopping the game; cleared when read.
  std::string takeWarning();

 private:
  // The black over this frame's picture while a new scene fades in.
  float sceneVeil(Engine& engine);
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  bool writeFrame(const std::string& path, int scale, std::string& why);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bd
