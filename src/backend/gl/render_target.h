#pragma once
// Offscreen pictures the 3D renderer draws into: the scene at a smaller size
// than the window, a mirror's reflection, the sun's depth for shadows.
#include "backend/gl/gl_api.h"
#include <glm/glm.hpp>

namespace bd::gl {

class RenderTarget {
 public:
  enum class Kind {
    ColourAndDepth,  // a colour texture to sample or blit, depth kept in a renderbuffer
    DepthOnly,       // a depth texture compared against (a shadow map)
  };
  RenderTarget() = default;
  ~RenderTarget() { release(); }
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Makes the target (again, when the size or kind changed); false when the
  // driver cannot draw into it.
  bool ensure(glm::ivec2 size, Kind kind);
  void release();
  // Binds the framebuffer and sets the viewport to all of it.
  void bind() const;

  GLuint framebuffer() const { return framebuffer_; }
  GLuint texture() const { return texture_; }
  glm::ivec2 size() const { return size_; }
  bool ready() const { return framebuffer_ != 0; }

 private:
  GLuint framebuffer_ = 0, texture_ = 0, depth_ = 0;
  glm::ivec2 size_{0};
  Kind kind_ = Kind::ColourAndDepth;
};

}  // namespace bd::gl
