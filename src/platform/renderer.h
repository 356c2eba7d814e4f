#pragma once
// Drawing the frame the engine just ran: the engine calls its renderer once a
// frame, after lateUpdate. The window backend's draws the cameras and the
// interface; headless the engine keeps a renderer that draws nothing.
namespace bd {

class Engine;

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void render(Engine& engine) = 0;
};

}  // namespace bd
