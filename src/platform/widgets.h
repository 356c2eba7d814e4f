#pragma once
// Interface widgets as components: rectangles with anchors, texts, images,
// toggles, buttons with click lists, scroll views. The window backend lays
// them out and draws them; the automation presses them headless.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/render.h"

namespace bd {

// One entry of a click list written in scene data: call operation op of the
// component of class className on target, with an optional argument.
struct Binding {
  ObjRef target;
  const ClassInfo* targetClass = nullptr;
  const OpInfo* op = nullptr;
  Value arg;
  std::string describe() const;  // "Clock/Countdown.restart"
};
using Bindings = std::vector<Binding>;

template <>
struct FieldTraits<Bindings> {
  static constexpr FieldKind kind = FieldKind::Bindings;
  static Value to(const Bindings& b) { return Value(static_cast<int>(b.size())); }
  static void from(const Value&, Bindings&) {}  // scene data fills bindings directly
};

// Runs each entry in order; entries whose object is gone are skipped.
void runBindings(const Bindings& bindings);

// Where a widget sits: anchors in its parent's rectangle (0..1), a pivot, an
// offset from the anchors and a size, in interface units.
class RectTransform : public Component {
  BD_COMPONENT(RectTransform)
 public:
  static void describe(ClassBuilder<RectTransform>& c);
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};
  // A second place for the widget, taken while the object whileHidden is
  // hidden: a row of buttons moves up into the row that went away, and the
  // card holding them closes round them (a zero sizeWhileHidden keeps the size).
  ObjRef whileHidden;
  glm::vec2 positionWhileHidden{0.0f};
  glm::vec2 sizeWhileHidden{0.0f};
  // The size when the parent rectangle is parentSize, and the offset from
  // the anchors: both this frame's, second place included.
  glm::vec2 size(glm::vec2 parentSize) const;
  bool inSecondPlace() const;
  glm::vec2 placedPosition() const { return inSecondPlace() ? positionWhileHidden : anchoredPosition; }
};

class Text : public Component {
  BD_COMPONENT(Text)
 public:
  static void describe(ClassBuilder<Text>& c);
  std::string text;
  float fontSize = 28.0f;
  glm::vec4 color{1.0f};
  std::string alignment = "center";
  // A dark copy of the glyphs this many interface units below and to the
  // right, behind them: a light label stays readable while a button's shine
  // sweeps a light band across it. 0: none.
  float shadow = 0.0f;
};

class Image : public Component {
  BD_COMPONENT(Image)
 public:
  static void describe(ClassBuilder<Image>& c);
  SpritePtr sprite;
  SpritePtr overrideSprite;  // shown instead of sprite when set
  MaterialPtr material;      // null: the default interface material
  glm::vec4 color{1.0f};
  bool filled = false;       // drawn only up to fillAmount
  // The interface's rounded look, in interface units: the corners' radius,
  // how far the soft shadow below reaches, how much lighter the top is than
  // the bottom (0..1) and the width of a darker rim. All 0: a plain rectangle.
  float radius = 0.0f;
  float shadow = 0.0f;
  float gradient = 0.0f;
  float outline = 0.0f;
  // False: a picture only, that no pointer lands on (it goes to what lies below).
  bool raycastTarget = true;
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f) { fillAmount_ = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }
  SpritePtr shownSprite() const { return overrideSprite ? overrideSprite : sprite; }
  // Resizes the rectangle to the picture's own size.
  void setNativeSize();

 private:
  float fillAmount_ = 1.0f;
};

class Button : public Component {
  BD_COMPONENT(Button)
 public:
  static void describe(ClassBuilder<Button>& c);
  void onPointerDown() override { pressed = true; }
  void onPointerUp() override { pressed = false; }
  // A full click: the click list, then any listeners added in code.
  void click();
  Bindings onClick;
  std::vector<std::function<void()>> listeners;
  bool interactable = true;
  bool pressed = false;
  // Keyboard and gamepad: whether the focus can rest here (a button with
  // something to do), whether it takes the focus as soon as it shows, and a
  // key of its own that clicks it while nothing lies over it ("C").
  bool focusable = true;
  bool takesFocus = false;
  std::string key;
};

class Toggle : public Component {
  BD_COMPONENT(Toggle)
 public:
  static void describe(ClassBuilder<Toggle>& c);
  bool isOn = true;
  Bindings onValueChanged;
  // Sets the state; runs the change binding when it changed and notify is set.
  void set(bool on, bool notify = true);
};

// A panel over a screen: while it shows, the focus stays among its own
// widgets, starting at first (or, while first cannot hold it, the first of
// orElse that can, or the first focusable inside it), and (when blocking) it
// takes every press on the screen, so nothing outside it can be pressed. A
// non-blocking panel only says where the focus starts on its screen.
class UiPanel : public Component {
  BD_COMPONENT(UiPanel)
 public:
  static void describe(ClassBuilder<UiPanel>& c);
  ObjRef first;
  std::vector<ObjRef> orElse;  // the outcome panel's next level, once the reward offer has gone
  bool blocking = true;
};

// A view that drags its content; paged views add snapping on top.
class ScrollView : public Component {
  BD_COMPONENT(ScrollView)
 public:
  static void describe(ClassBuilder<ScrollView>& c);
  ObjRef content;
  bool horizontal = true;
  bool vertical = false;
  glm::vec2 velocity{0.0f};
  // The content's offset (its RectTransform's anchoredPosition).
  glm::vec2 contentPosition() const;
  void setContentPosition(glm::vec2 p);
};

}  // namespace bd
