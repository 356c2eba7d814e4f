#pragma once
// The keyboard and gamepad focus: one widget of the screen holds it, the
// arrows (d-pad) and Tab move it to a neighbour found from the layout, Enter
// or Space (A) presses it. A panel that opens takes the focus to its first
// widget and gives it back when it closes; a button that takes the focus
// (the pick-up) holds it while it shows. Keys of a button's own (the camera
// view's C) click it while nothing lies over it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/handle.h"

namespace bd {

class Input;
struct UiLayout;

// Nodes that can hold the focus now: enabled buttons with something to do
// and toggles, inside the blocking panel if one shows, in drawing order.
std::vector<int> focusableNodes(const UiLayout& layout);

// The focusable node nearest from `from` in direction dir (x right, y up),
// or -1. Nodes whose centre lies ahead count; nearer along the direction and
// closer to its line wins.
int focusNeighbour(const UiLayout& layout, const std::vector<int>& candidates, int from, glm::vec2 dir);

// The next node in reading order (top to bottom, left to right), wrapping.
int focusNext(const UiLayout& layout, const std::vector<int>& candidates, int from);

class FocusNavigator {
 public:
  // Follows the screen (panels opening and closing, widgets coming and
  // going), then answers this frame's keys. Returns how many widgets the
  // keys pressed (their click sound).
  int update(const UiLayout& layout, const Input& input);
  // The node holding the focus in this layout, or -1.
  int focusedNode(const UiLayout& layout) const;
  Object* focused() const { return focused_.get(); }
  // A pointer press takes no focus, but a new scene starts afresh.
  void reset();

 private:
  void follow(const UiLayout& layout, const std::vector<int>& candidates);
  int defaultNode(const UiLayout& layout, const std::vector<int>& candidates) const;

  // A panel or a focus taker holding the focus, and where it was before.
  struct Given {
    ObjRef owner;
    ObjRef before;
  };
  ObjRef focused_;
  std::vector<Given> given_;  // innermost last: given back when its owner goes
  std::vector<ObjRef> seen_;  // last frame's focusable widgets
  glm::vec2 lastPlace_{0.0f};  // where the focused widget was last seen
  bool hadPlace_ = false;
};

}  // namespace bd
