#pragma once
// Mouse and touch on the interface: each pointer (the mouse, or one finger)
// presses the widget it went down on and releases it where it comes up; a
// release still inside a button clicks it, a toggle flips. Dragging past a
// few units inside a scroll view drags its content instead, and the press
// then ends without a click.
#include <map>
#include <utility>

#include <glm/glm.hpp>

#include "platform/handle.h"

namespace bd {

struct UiLayout;

class PointerRouter {
 public:
  // Positions in interface units (ui_layout.h). id: -1 the mouse, else a finger.
  void down(long id, glm::vec2 point, const UiLayout& layout);
  void move(long id, glm::vec2 point);
  void up(long id, glm::vec2 point, const UiLayout& layout);
  // Ends every press without clicks (focus lost, scene replaced).
  void cancelAll();
  bool anyDown() const { return !pointers_.empty(); }
  // Buttons clicked and toggles flipped since the last call (their click sound).
  int takeClicks() { return std::exchange(clicks_, 0); }

 private:
  struct Pointer {
    ObjRef pressed;     // the widget that took the press
    ObjRef scroll;      // the scroll view under it, if any
    glm::vec2 start{0}, last{0};
    bool dragging = false;
  };
  void release(Pointer& p, glm::vec2 point, const UiLayout* layout);
  std::map<long, Pointer> pointers_;
  int clicks_ = 0;
};

// How far a pointer moves before a press becomes a drag, in interface units.
constexpr float kDragThreshold = 10.0f;

}  // namespace bd
