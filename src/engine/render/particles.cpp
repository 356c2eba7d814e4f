/*
 * Ages and moves a bounded list of particles on each update and drops the expired ones; emit fills
 * the list, and shownColor works out the faded colour without changing the stored one.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace bd {

void ParticleSystem::describe(ClassBuilder<ParticleSystem>& c) {
  c.field("look", &ParticleSystem::look);
  c.field("gravity", &ParticleSystem::gravity);
  c.field("drag", &ParticleSystem::drag);
  c.field("growth", &ParticleSystem::growth);
  c.field("fadeOut", &ParticleSystem::fadeOut);
  c.field("capacity", &ParticleSystem::capacity);
}
BD_REGISTER(ParticleSystem)

bool ParticleSystem::emit(const Particle& p) {
  // Refusing a life of zero or less also keeps shownColor from dividing by zero.
  if (static_cast<int>(particles_.size()) >= capacity || p.life <= 0.0f) return false;
  particles_.push_back(p);
  return true;
}

glm::vec4 ParticleSystem::shownColor(const Particle& p) const {
  glm::vec4 c = p.color;
  if (fadeOut) c.w *= std::clamp(1.0f - p.age / p.life, 0.0f, 1.0f);
  return c;
}

void ParticleSystem::update() {
  const float dt = time().deltaTime();
  if (dt <= 0.0f || particles_.empty()) return;
  // With drag 4 and a step of 0.5 this would be -1; stopping at 0 keeps a long frame from
  // reversing the velocity.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.size += growth * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
}

}  // namespace bd
