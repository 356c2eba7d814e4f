#pragma once
// The window build's backend: an SDL2 window with an OpenGL 3.3 core
// context, the engine's keyboard, mouse and touch input, and the drawing of
// each frame (3D scene, then the interface over it). Nothing of SDL or
// OpenGL shows through this header; game code never sees either.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/render_quality.h"

namespace bd {

class Engine;
class ScreenCapture;

struct WindowSettings {
  std::string title = "Bin Day";
  glm::ivec2 size{1280, 720};  // window size in screen points
  bool fullscreen = false;     // borderless, on the whole desktop
  bool vsync = true;
  std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  std::string screenshotDir;   // where F12 saves pictures; empty: the working directory
  bool sound = true;           // open the sound device
  RenderQuality quality = RenderQuality::Auto;  // Auto: low on a software renderer, else high
};

class InterfaceInput;

class WindowBackend {
 public:
  // Opens the window and its context; null (and why) when there is no display
  // or no OpenGL 3.3. A missing font is not fatal: warning() says so.
  static std::unique_ptr<WindowBackend> open(const WindowSettings& settings, std::string& why);
  ~WindowBackend();
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // Hands the events since the last call to the engine: keys to its input,
  // pointers to the widgets under them. False once the window was closed.
  bool pollEvents(Engine& engine);
  // Draws the engine's cameras and widgets into the back buffer.
  void render(Engine& engine);
  // Sets the sound from the frame the engine just ran: the engine hum, the
  // sounds its events and clicks started, the music and the volume.
  void updateSound(Engine& engine);
  // The engine is about to go: no more of its sounds.
  void releaseEngine(Engine& engine);
  // Shows the drawn frame; saves it first when F12 asked for that, and
  // returns the picture's path then ("" otherwise, or when it failed: see warning()).
  std::string present();

  bool saveScreenshot(const std::string& path, std::string& why);
  // The game's screenshots (Engine::setScreenCapture): written as the frame is shown.
  ScreenCapture& screenCapture();
  // A mouse click, or a press dragged from one point to another and let go,
  // for the next pollEvents; interface units from the top left of the canvas
  // (tools and screenshot checks drive menus with these).
  // The interface's pointers and focus the window's events go to (the game's own).
  void useInterface(InterfaceInput& ui);
  void queueClick(float x, float y);
  void queueDrag(glm::vec2 from, glm::vec2 to);
  void setFullscreen(bool on);
  bool fullscreen() const;
  glm::ivec2 drawableSize() const;
  // The preset the 3D picture is drawn with (Auto resolved against the driver).
  RenderQuality quality() const;
  // The last thing that went wrong without stopping the game; cleared when read.
  std::string takeWarning();

 private:
  struct Impl;
  explicit WindowBackend(std::unique_ptr<Impl> impl);
  bool writeFrame(const std::string& path, int scale, std::string& why);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bd
