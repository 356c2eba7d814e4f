#pragma once
// How the truck's on-screen controls look from frame to frame: the steering
// wheel turned as far as the player steers, every button and what it holds
// darker while it is pressed, and on a desktop the touch controls faded out
// while the player drives with keys or a pad, back at the next touch or
// click. Only their drawing changes: the objects stay active as the game set
// them, and a press on a faded control still presses it.
namespace bd {

class Engine;
struct UiLayout;

class ControlFaces {
 public:
  // A driving key, or a pad's stick, trigger or button.
  void drivenWithKeys() { shown_ = false; }
  // A finger or the mouse went down, anywhere on the window.
  void pointerPressed() { shown_ = true; }
  // Moves the fade and the wheel on by dt unscaled seconds (they move in a
  // paused game too). While a pointer drags the wheel it shows that drag at once.
  void advance(const Engine& engine, float dt, bool wheelDragged);
  // Marks this frame's layout: the controls' opacity, the wheel's turn, pressed widgets.
  void apply(UiLayout& layout, const Engine& engine) const;

  float opacity() const { return opacity_; }
  float wheelTurn() const { return turn_; }  // -1 full left .. 1 full right

  static constexpr float kFadeSeconds = 0.35f;
  // How fast the drawn wheel follows the steering when no finger holds it, per second.
  static constexpr float kWheelRate = 6.0f;

 private:
  bool shown_ = true;
  float opacity_ = 1.0f;
  float turn_ = 0.0f;
};

}  // namespace bd
