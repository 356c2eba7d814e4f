#pragma once
// What GlRenderer draws into: the desktop window's back buffer or the browser
// page's canvas, each with the interface laid out at its size.
#include <glm/glm.hpp>

#include "engine/ui/ui_layout.h"

namespace bd {

class Engine;

class DrawSurface {
 public:
  virtual ~DrawSurface() = default;
  virtual glm::ivec2 drawableSize() const = 0;
  // The interface as laid out for this frame.
  virtual UiLayout layout(const Engine& engine) const = 0;
};

}  // namespace bd
