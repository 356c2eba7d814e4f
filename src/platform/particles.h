#pragma once
// Small bits that fly and fade: dust, litter, sparks. A particle system keeps
// its particles in the world's frame (they stay where they were thrown as
// the object that threw them moves on), moves them on the scaled clock under
// gravity and drag, and drops each at the end of its life. The window
// backend draws them (chips as small tumbling boxes, puffs as soft round
// billboards that face the camera); headless they only move, and they touch
// nothing else, so nothing of a game's outcome depends on them.
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec4 color{1.0f};
  float size = 0.1f;     // metres across
  float life = 1.0f;     // seconds it lasts
  float age = 0.0f;
  float spin = 0.0f;     // degrees a second about its own axis (chips)
  glm::vec3 axis{0.0f, 1.0f, 0.0f};
};

class ParticleSystem : public Component {
  BD_COMPONENT(ParticleSystem)
 public:
  static void describe(ClassBuilder<ParticleSystem>& c);
  void update() override;
  void onDisable() override { particles_.clear(); }

  // "chip" or "puff".
  std::string look = "chip";
  glm::vec3 gravity{0.0f, -9.8f, 0.0f};
  float drag = 0.0f;      // share of the velocity lost a second
  float growth = 0.0f;    // metres of size gained a second (puffs spread)
  bool fadeOut = true;    // the colour's alpha falls to 0 over the life
  int capacity = 256;     // more than this at once: new ones are dropped

  // False when the system is full.
  bool emit(const Particle& p);
  const std::vector<Particle>& particles() const { return particles_; }
  // The colour a particle shows now (its alpha faded with its age).
  glm::vec4 shownColor(const Particle& p) const;

 private:
  std::vector<Particle> particles_;
};

}  // namespace bd
