/*
 * Feeds two effects into particle systems by the same path: a rate per second is scaled by the
 * preset's share, a clock turns it into whole particles for this frame, and each is filled in and
 * emitted. Dust depends on the truck's speed and leaves near a random wheel; litter depends on a
 * bin's tilt and is aimed at the hopper. Both look up their system once in start() and do nothing
 * without one.
 */
#include "effects/particle_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/transform.h"
#include "platform/vehicle.h"

namespace bd {

namespace {

ParticleSystem* systemOf(const ObjRef& ref, Object& self) {
  // The object itself is used only when the reference is empty; a referenced object without a
  // ParticleSystem gives null.
  Object* holder = ref ? ref.get() : &self;
  return holder ? holder->get<ParticleSystem>() : nullptr;
}

}  // namespace

int particlesFor(float full, float share) {
  // A full rate of 36 at a share of 0.5 gives 18; a negative count gives 0 and a share above 1
  // counts as 1.
  return static_cast<int>(std::lround(std::max(0.0f, full) * std::clamp(share, 0.0f, 1.0f)));
}

int EmitClock::due(float perSecond, float dt) {
  if (perSecond <= 0.0f || dt <= 0.0f) {
    // Dropping the fraction keeps a pause from leaving part of a particle for the next start.
    carry_ = 0.0f;
    return 0;
  }
  // At 36 a second and 1/60 second a frame the carry goes 0.6, then 1.2: one particle is due and
  // 0.2 stays for the next frame.
  carry_ += perSecond * dt;
  const int n = static_cast<int>(carry_);
  carry_ -= static_cast<float>(n);
  return n;
}

// ---------------------------------------------------------------- dust

void WheelDust::describe(ClassBuilder<WheelDust>& c) {
  c.field("wheels", &WheelDust::wheels);
  c.field("dust", &WheelDust::dust);
  c.field("fromSpeed", &WheelDust::fromSpeed);
  c.field("fullSpeed", &WheelDust::fullSpeed);
  c.field("perSecond", &WheelDust::perSecond);
  c.field("color", &WheelDust::color);
  c.field("wheelRadius", &WheelDust::wheelRadius);
}
BD_REGISTER(WheelDust)

void WheelDust::start() {
  vehicle_ = object().get<VehicleController>();
  system_ = systemOf(dust, object());
}

void WheelDust::lateUpdate() {
  if (!vehicle_ || !system_ || wheels.empty()) return;
  const float speed = std::abs(vehicle_->speed());
  const float dt = time().deltaTime();
  // The floor of 0.1 avoids dividing by zero when both speeds are equal.
  const float thick = std::clamp((speed - fromSpeed) / std::max(fullSpeed - fromSpeed, 0.1f), 0.0f, 1.0f);
  // With the defaults 9 m/s is half thick, 18 a second, while anything just over 6 m/s already
  // gets a quarter, 9 a second.
  const float rate = speed > fromSpeed ? perSecond * std::max(thick, 0.25f) : 0.0f;
  const int n = clock_.due(static_cast<float>(particlesFor(rate, engine().renderSettings().particleShare())), dt);
  const Transform& t = transform();
  // Opposite to the travel, so in reverse the dust trails toward the truck's front.
  const glm::vec3 back = -t.forward() * (vehicle_->speed() >= 0.0f ? 1.0f : -1.0f);
  for (int i = 0; i < n; ++i) {
    const ObjRef& wheel = wheels[static_cast<size_t>(random_.range(0, static_cast<int>(wheels.size())))];
    // An empty wheel entry uses up its particle instead of passing it to another wheel.
    if (!wheel) continue;
    Particle p;
    // Off the tyre where it meets the road, drifting back and up.
    p.position = wheel->transform().position() - t.up() * (wheelRadius * 0.8f) + back * 0.5f;
    p.velocity = back * speed * random_.range(0.05f, 0.2f) + t.up() * random_.range(0.4f, 1.2f) +
                 t.right() * random_.range(-0.6f, 0.6f);
    p.color = color;
    p.size = random_.range(0.6f, 1.0f);
    p.life = random_.range(0.7f, 1.2f);
    system_->emit(p);
  }
}

// ---------------------------------------------------------------- litter

void LitterBurst::describe(ClassBuilder<LitterBurst>& c) {
  c.field("bins", &LitterBurst::bins);
  c.field("hopper", &LitterBurst::hopper);
  c.field("litter", &LitterBurst::litter);
  c.field("mouthHeight", &LitterBurst::mouthHeight);
  c.field("perSecond", &LitterBurst::perSecond);
  c.field("flightSeconds", &LitterBurst::flightSeconds);
  c.field("colors", &LitterBurst::colors);
}
BD_REGISTER(LitterBurst)

void LitterBurst::start() {
  system_ = systemOf(litter, object());
  // One clock per bin, so bins do not share fractions; bins added after start() have no clock and
  // are passed over.
  clocks_.assign(bins.size(), EmitClock{});
}

void LitterBurst::update() {
  if (!system_ || !hopper || colors.empty()) return;
  const float dt = time().deltaTime();
  const float rate = static_cast<float>(particlesFor(perSecond, engine().renderSettings().particleShare()));
  const glm::vec3 target = hopper->transform().position();
  const glm::vec3 gravity = system_->gravity;
  for (size_t b = 0; b < bins.size() && b < clocks_.size(); ++b) {
    const Object* bin = bins[b].get();
    if (!bin || !bin->activeInHierarchy()) continue;
    // An up.y below -0.3 means a tilt of more than about 107 degrees. An upright bin still calls
    // its clock, at rate 0, which clears the carry.
    const Transform& t = bin->transform();
    // Only a bin held over the hopper, mouth down, lets its litter go.
    const int n = clocks_[b].due(t.up().y < -0.3f ? rate : 0.0f, dt);
    const glm::vec3 mouth = t.position() + t.up() * mouthHeight;
    for (int i = 0; i < n; ++i) {
      Particle p;
      p.position = mouth + glm::vec3(random_.range(-0.25f, 0.25f), 0.0f, random_.range(-0.25f, 0.25f));
      // Thrown so that it lands in the hopper's mouth at the end of its flight.
      const float flight = flightSeconds * random_.range(0.8f, 1.2f);
      const glm::vec3 aim = target + glm::vec3(random_.range(-0.6f, 0.6f), 0.0f, random_.range(-0.3f, 0.3f));
      // Solves aim = start + v * t + g * t * t / 2 for v. For an aim 1 m lower, gravity -10 and
      // 0.5 seconds, gravity alone drops the piece 1.25 m, so it starts upward at 0.25 / 0.5 = 0.5
      // m/s.
      p.velocity = (aim - p.position - 0.5f * gravity * flight * flight) / flight;
      // The life equals the flight, so the piece ends as it reaches its aim.
      p.life = flight;
      p.color = colors[static_cast<size_t>(random_.range(0, static_cast<int>(colors.size())))];
      p.size = random_.range(0.16f, 0.28f);
      p.spin = random_.range(200.0f, 700.0f);
      p.axis = glm::vec3(random_.range(-1.0f, 1.0f), random_.range(-1.0f, 1.0f), random_.range(-1.0f, 1.0f));
      system_->emit(p);
    }
  }
}

}  // namespace bd
