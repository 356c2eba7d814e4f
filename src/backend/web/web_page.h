#pragma once
// The browser build's backend: the page's canvas with a WebGL2 context and
// its keyboard, mouse and touch events. GlRenderer draws into it as into the
// desktop window. Nothing of html5.h or WebGL shows through this header.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "backend/gl/draw_surface.h"
#include "engine/render/render_quality.h"

namespace bd {

class Engine;
class InterfaceInput;

class WebPage : public DrawSurface {
 public:
  // Takes the canvas (a CSS selector) and makes its WebGL2 context current;
  // null and why when the browser has no WebGL2.
  static std::unique_ptr<WebPage> open(const std::string& canvas, std::string& why);
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // The interface's pointers and focus the page's events go to (the game's own).
  void useInterface(InterfaceInput& ui);
  // Hands the events since the last frame to the engine and the interface;
  // follows the canvas's size on the page.
  void pollEvents(Engine& engine);
  glm::ivec2 drawableSize() const override;
  UiLayout layout(const Engine& engine) const override;
  // Auto as the GPU behind WebGL calls for it: low on a software renderer.
  RenderQuality resolve(RenderQuality asked) const;

 private:
  struct Impl;
  explicit WebPage(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bd
