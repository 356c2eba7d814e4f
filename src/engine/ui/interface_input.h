#pragma once
// The player's hands on the interface, the same in the window and headless:
// the layout at the screen's size, pointers (mouse, fingers) routed to the
// widgets and the steering wheel, and the keyboard and gamepad focus.
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/control_faces.h"
#include "engine/ui/driving_controls.h"
#include "engine/ui/focus.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_layout.h"

namespace bd {

class Engine;

// What a pointer pressed at a point finds there.
struct TapTarget {
  int node = -1;        // the widget that takes the press (or the panel that swallows it), or -1
  glm::vec2 point{0};   // interface units
};

class InterfaceInput {
 public:
  // Pixels of the drawable, and how many of them make a millimetre (the
  // driving controls keep a thumb's size). A desktop screen is 96 dpi.
  static constexpr float kDesktopPixelsPerMm = 96.0f / 25.4f;
  void setScreen(glm::ivec2 pixels, float pixelsPerMm = kDesktopPixelsPerMm) {
    screen_ = pixels;
    pixelsPerMm_ = pixelsPerMm;
  }
  glm::ivec2 screen() const { return screen_; }

  // The interface as laid out now, the focus marked in it.
  UiLayout layout(const Engine& engine) const;

  // Before a frame: follows the focus and answers the keys that went down;
  // the driving controls fade while driving keys or a pad drive the truck.
  void navigate(Engine& engine);
  const ControlFaces& controlFaces() const { return faces_; }

  // Pointers, in interface units (y up). id: -1 the mouse, else a finger.
  void down(long id, glm::vec2 point, const UiLayout& layout, const Engine& engine);
  void move(long id, glm::vec2 point);
  void up(long id, glm::vec2 point, const UiLayout& layout);
  void cancelAll();
  bool anyDown() const { return pointers_.anyDown(); }
  bool wheelDragging() const { return wheel_.dragging(); }
  // Widgets clicked by pointers or keys since the last call (their click sound).
  int takeClicks();

  // A press and release at one point, as a quick tap of the mouse does.
  void tap(glm::vec2 point, const Engine& engine);

  Object* focused() const { return focus_.focused(); }
  // Follows the screen as it is now (a panel that just opened) and says who holds the focus.
  Object* refreshFocus(const Engine& engine);
  // A new game (relaunch) starts with nothing pressed or focused.
  void reset();

 private:
  glm::ivec2 screen_{1280, 720};
  float pixelsPerMm_ = kDesktopPixelsPerMm;
  PointerRouter pointers_;
  WheelDrag wheel_;
  FocusNavigator focus_;
  ControlFaces faces_;
  int keyClicks_ = 0;
  void watchFocusWidgets(Engine& engine);
  const Engine* watching_ = nullptr;
  // The interface and screen the focus last followed.
  struct Followed {
    unsigned long version = ~0ul;
    glm::ivec2 screen{-1};
  } followed_;
};

// Where a tap at point lands: the pressable widget, the panel that swallows
// it, or -1 for nothing.
TapTarget tapTarget(const UiLayout& layout, glm::vec2 point);
// The widget a press on node is meant for: the node itself or the nearest
// one holding it that takes presses.
int pressOwner(const UiLayout& layout, int node);

}  // namespace bd
