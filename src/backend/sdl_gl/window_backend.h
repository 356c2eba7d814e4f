#pragma once
// The window build's window: an SDL2 window with an OpenGL 3.3 core context,
// and the engine's keyboard, mouse, touch and gamepad input. The drawing is
// GlRenderer's (gl_renderer.h), the sound Mixer's (mixer.h); the window loop
// (app/window_main.cpp) puts the three together. Nothing of SDL or OpenGL
// shows through this header; game code never sees either.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "backend/gl/draw_surface.h"

namespace bd {

class Engine;
struct UiLayout;

struct WindowSettings {
  std::string title = "Bin Day";
  glm::ivec2 size{1280, 720};  // window size in screen points
  bool fullscreen = false;     // borderless, on the whole desktop
  int display = 0;             // the screen it opens on
  bool vsync = true;
};

class InterfaceInput;

class WindowBackend : public DrawSurface {
 public:
  // Opens the window and its context; null (and why) when there is no display
  // or no OpenGL 3.3. A missing font is not fatal: warning() says so.
  static std::unique_ptr<WindowBackend> open(const WindowSettings& settings, std::string& why);
  ~WindowBackend();
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // Hands the events since the last call to the engine: keys to its input,
  // pointers to the widgets under them, the focus going away to its input.
  // False once the window was closed.
  bool pollEvents(Engine& engine);
  // F12 was pressed since the last call: the player wants a screenshot.
  bool takeScreenshotKey();
  // Shows the drawn frame.
  void present();
  // Frames shown so far.
  long framesShown() const;

  // The interface's pointers and focus the window's events go to (the game's own).
  void useInterface(InterfaceInput& ui);
  // A mouse click, or a press dragged from one point to another and let go,
  // for the next pollEvents; interface units from the top left of the canvas
  // (tools and screenshot checks drive menus with these).
  void queueClick(float x, float y);
  void queueDrag(glm::vec2 from, glm::vec2 to, bool letGo = true);
  void setFullscreen(bool on);
  bool fullscreen() const;
  glm::ivec2 drawableSize() const override;
  // The window's size in screen points (not changed while fullscreen), and its
  // screen. A size larger than the screen shrinks to fit (fitWindowToDisplay),
  // with a warning; so does the size the window opens at.
  void setWindowSize(glm::ivec2 points);
  glm::ivec2 windowSize() const;
  int display() const;
  // The usable area of the window's screen in screen points; 0x0 when unknown.
  glm::ivec2 usableDisplaySize() const;
  // The interface as laid out on the window now, the truck's controls sized for fingers.
  UiLayout layout(const Engine& engine) const override;
  // The last thing that went wrong without stopping the game; cleared when read.
  std::string takeWarning();

 private:
  struct Impl;
  explicit WindowBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bd
