#include "effects/confetti.h"

#include <algorithm>
#include <cmath>

#include "effects/particle_effects.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace bd {

namespace {

// Below this many units under the top a piece has left the screen (the
// reference canvas is 720 high; a taller one shows a little more).
constexpr float kBottom = 900.0f;

}  // namespace

void ConfettiShower::describe(ClassBuilder<ConfettiShower>& c) {
  c.showsOnly();
  c.field("layer", &ConfettiShower::layer);
  c.field("count", &ConfettiShower::count);
  c.field("seconds", &ConfettiShower::seconds);
  c.field("fallSpeed", &ConfettiShower::fallSpeed);
  c.field("colors", &ConfettiShower::colors);
  c.field("falling", &ConfettiShower::falling);
}
BD_REGISTER(ConfettiShower)

void ConfettiShower::begin() {
  showing_ = true;
  age_ = 0.0f;
  if (!layer_) layer_ = layer;
  if (!layer_) {
    // The last child, so the pieces lie over everything else of the panel.
    Object* made = engine().createObject("Confetti", &object());
    auto* rect = made->addComponent<RectTransform>();
    rect->anchorMin = glm::vec2(0.0f);
    rect->anchorMax = glm::vec2(1.0f);
    rect->sizeDelta = glm::vec2(0.0f);
    layer_ = made;
  }
  layer_->setActive(true);
  const int n = particlesFor(static_cast<float>(count), engine().renderSettings().particleShare());
  while (static_cast<int>(pieces_.size()) < n) {
    Object* o = engine().createObject("Piece", layer_.get());
    o->addComponent<RectTransform>();
    auto* image = o->addComponent<Image>();
    image->raycastTarget = false;
    Piece p;
    p.object = o;
    pieces_.push_back(p);
  }
  for (size_t i = 0; i < pieces_.size(); ++i) {
    Piece& p = pieces_[i];
    const bool used = static_cast<int>(i) < n;
    p.object->setActive(used);
    if (!used) continue;
    if (auto* image = p.object->get<Image>(); image && !colors.empty()) {
      image->color = colors[static_cast<size_t>(random_.range(0, static_cast<int>(colors.size())))];
    }
    startAtTop(p, true);
  }
}

void ConfettiShower::startAtTop(Piece& p, bool spread) {
  p.x = random_.range(0.02f, 0.98f);
  // The first shower comes in over the top edge at different heights.
  p.y = spread ? -random_.range(10.0f, 320.0f) : -random_.range(10.0f, 60.0f);
  p.speed = fallSpeed * random_.range(0.7f, 1.3f);
  p.sway = random_.range(10.0f, 40.0f);
  p.phase = random_.range(0.0f, 6.283f);
  p.flip = random_.range(3.0f, 9.0f);
  p.size = glm::vec2(random_.range(12.0f, 22.0f), random_.range(16.0f, 28.0f));
  p.down = false;
}

void ConfettiShower::place(Piece& p, float t) {
  auto* rect = p.object->get<RectTransform>();
  if (!rect) return;
  rect->anchorMin = rect->anchorMax = glm::vec2(p.x, 1.0f);
  rect->anchoredPosition = glm::vec2(p.sway * std::sin(p.phase + t * 2.0f), -p.y);
  // Turning over as it falls: its width comes and goes.
  rect->sizeDelta = glm::vec2(p.size.x * (0.15f + 0.85f * std::abs(std::cos(p.phase + t * p.flip))), p.size.y);
}

void ConfettiShower::update() {
  if (!showing_) begin();
  const float dt = time().unscaledDeltaTime();
  age_ += dt;
  falling = 0;
  for (Piece& p : pieces_) {
    if (!p.object || !p.object->activeSelf() || p.down) continue;
    p.y += p.speed * dt;
    if (p.y > kBottom) {
      if (age_ < seconds) startAtTop(p, false);
      else p.down = true;
    }
    if (p.down) {
      p.object->setActive(false);
      continue;
    }
    place(p, age_);
    ++falling;
  }
  if (falling == 0 && layer_) layer_->setActive(false);
}

void ConfettiShower::onDisable() {
  // The next time the panel shows, the shower starts again.
  showing_ = false;
}

}  // namespace bd
