#pragma once
// Confetti over the complete panel: when the panel shows, a shower of small
// paper squares falls over it from the top of the screen, each swaying and
// flipping as it goes, for a few seconds. The pieces are pictures only (no
// pointer lands on them) and move on the unscaled clock, so they fall while
// the game stands still behind the panel. As many as the quality preset allows.
// They fall in layer, a full-screen child the panel puts before its card so
// the paper passes behind the reward and the buttons; without one they lie
// over everything the panel shows.
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/random.h"

namespace bd {

class ConfettiShower : public Component {
  BD_COMPONENT(ConfettiShower)
 public:
  static void describe(ClassBuilder<ConfettiShower>& c);
  void update() override;
  void onDisable() override;

  ObjRef layer;           // where the pieces fall; none: a layer over the whole panel
  int count = 90;         // pieces at the full share
  float seconds = 3.5f;   // new pieces start falling this long after the panel shows
  float fallSpeed = 260.0f;  // interface units a second
  std::vector<glm::vec4> colors{{0.98f, 0.8f, 0.15f, 1.0f}, {0.95f, 0.3f, 0.35f, 1.0f}, {0.25f, 0.7f, 0.95f, 1.0f},
                                {0.4f, 0.85f, 0.4f, 1.0f},  {0.8f, 0.45f, 0.95f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

  // Read-only for scripts: pieces falling now.
  int falling = 0;

 private:
  struct Piece {
    ObjRef object;
    float x = 0.0f;      // share of the width
    float y = 0.0f;      // units down from the top
    float speed = 0.0f;  // units a second
    float sway = 0.0f, phase = 0.0f, flip = 0.0f;
    glm::vec2 size{10.0f};
    bool down = false;  // fallen out of sight, not to start again
  };
  void begin();
  void place(Piece& p, float t);
  void startAtTop(Piece& p, bool spread);

  bool showing_ = false;
  float age_ = 0.0f;
  ObjRef layer_;
  std::vector<Piece> pieces_;
  Random random_{0xc0ffe7u};
};

}  // namespace bd
