#pragma once
// Keys that went down this frame, as the game asks for them. The window
// backend or the automation feeds it; the engine clears it after each frame.
#include <set>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace bd {

enum class Key {
  Escape,  // the back key
  Delete, U, K,
  Up, Down, Left, Right, W, A, S, D, Space, Enter,
  Tab, C,  // the next widget; the camera view
  F11, F12,
  Unknown,
};

Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

// A gamepad's buttons by position, as every pad names them; each stands for
// a key, so one binding serves keyboard and pad: A accepts (Enter), B is the
// back key, Start pauses (the back key too), the d-pad moves like the arrows.
enum class PadButton { A, B, Start, Up, Down, Left, Right, Unknown };
PadButton padButtonFromName(std::string_view name);  // "a", "b", "start", "up" ...
Key keyForPadButton(PadButton button);

class Input {
 public:
  bool keyDown(Key key) const { return down_.count(key) != 0; }
  bool keyHeld(Key key) const { return held_.count(key) != 0; }
  bool anyKeyDown() const { return !down_.empty(); }

  void pressKey(Key key) {
    down_.insert(key);
    held_.insert(key);
  }
  void releaseKey(Key key) { held_.erase(key); }
  // Steering and throttle from a stick or tilt, each in -1..1; read by the truck.
  glm::vec2 axis() const { return axis_; }
  void setAxis(glm::vec2 a) { axis_ = a; }

  // The window lost the focus since the last frame (the player switched away);
  // the game decides what that means.
  bool focusLost() const { return focusLost_; }
  void reportFocusLost() { focusLost_ = true; }

  void endFrame() {
    down_.clear();
    focusLost_ = false;
  }

 private:
  std::set<Key> down_;
  std::set<Key> held_;
  glm::vec2 axis_{0.0f};
  bool focusLost_ = false;
};

}  // namespace bd
