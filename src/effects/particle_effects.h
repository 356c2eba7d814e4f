#pragma once
// The truck's small effects in the world: dust thrown up behind its wheels
// at speed, and the litter that tumbles out of each bin into the hopper while
// the pick-up film tips it. They throw particles (platform/particles.h) as
// many as the quality preset allows, drawn from random sources of their own,
// so the game's random draws (and every run's outcome) are the same with or
// without them.
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/random.h"

namespace bd {

class ParticleSystem;
class VehicleController;

// Whole particles for a full count scaled by the preset's share (0..1).
int particlesFor(float full, float share);

// Carries the fractions of a steady rate over from frame to frame: how many
// particles are due now at perSecond over dt.
class EmitClock {
 public:
  int due(float perSecond, float dt);

 private:
  float carry_ = 0.0f;
};

class WheelDust : public Component {
  BD_COMPONENT(WheelDust)
 public:
  static void describe(ClassBuilder<WheelDust>& c);
  void start() override;
  void lateUpdate() override;

  // Where the dust leaves the road: under each of these wheels.
  std::vector<ObjRef> wheels;
  // The particles' system; none: the first on this object.
  ObjRef dust;
  // Dust rises from this speed (m/s) on, thickest from fullSpeed.
  float fromSpeed = 6.0f;
  float fullSpeed = 12.0f;
  float perSecond = 36.0f;  // at full speed and the full share
  glm::vec4 color{0.8f, 0.7f, 0.52f, 0.55f};
  float wheelRadius = 0.5f;

 private:
  VehicleController* vehicle_ = nullptr;
  ParticleSystem* system_ = nullptr;
  EmitClock clock_;
  Random random_{0x5eed0du};
};

class LitterBurst : public Component {
  BD_COMPONENT(LitterBurst)
 public:
  static void describe(ClassBuilder<LitterBurst>& c);
  void start() override;
  void update() override;

  // The bins the film tips: litter falls from one's mouth while it is upside down.
  std::vector<ObjRef> bins;
  // Where it goes: the hopper's mouth.
  ObjRef hopper;
  ObjRef litter;  // the particles' system; none: the first on this object
  float mouthHeight = 1.1f;  // above a bin's base
  float perSecond = 60.0f;   // from a tipped bin, at the full share
  float flightSeconds = 0.55f;
  std::vector<glm::vec4> colors{{0.95f, 0.95f, 0.9f, 1.0f}, {0.62f, 0.45f, 0.28f, 1.0f},
                                {0.2f, 0.55f, 0.25f, 1.0f}, {0.25f, 0.35f, 0.75f, 1.0f},
                                {0.85f, 0.2f, 0.15f, 1.0f}};

 private:
  ParticleSystem* system_ = nullptr;
  std::vector<EmitClock> clocks_;
  Random random_{0x11773u};
};

}  // namespace bd
