/*
 * Checks particles from the arithmetic up to whole effects. First come the plain functions: how
 * many particles a quality preset leaves, and how a rate becomes whole particles per frame. Then a
 * particle system is filled by hand to see its particles move, fade and expire. Last, wheel dust
 * and falling litter run in small scenes, where the tests judge them by the particles found in
 * their systems after some time.
 */
#include "effects/particle_effects.h"

#include <gtest/gtest.h>

#include "engine/render/render_quality.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/transform.h"
#include "platform/vehicle.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The presets are compared by order, so their shares can be retuned as long as High keeps all 90
// and Low keeps some. A share above one adds nothing, and a negative count gives zero.
TEST(ParticleCounts, ScaleWithTheQualityPreset) {
  const float low = presetFor(RenderQuality::Low).particleShare;
  const float medium = presetFor(RenderQuality::Medium).particleShare;
  const float high = presetFor(RenderQuality::High).particleShare;
  EXPECT_LT(low, medium);
  EXPECT_LT(medium, high);
  EXPECT_EQ(particlesFor(90.0f, high), 90);
  EXPECT_LT(particlesFor(90.0f, low), particlesFor(90.0f, medium));
  EXPECT_GT(particlesFor(90.0f, low), 0);
  EXPECT_EQ(particlesFor(90.0f, 0.0f), 0);
  EXPECT_EQ(particlesFor(90.0f, 2.0f), 90);
  EXPECT_EQ(particlesFor(-5.0f, 1.0f), 0);
}

TEST(EmitClock, KeepsTheRateOverFramesOfAnyLength) {
  for (float dt : {1.0f / 144.0f, 1.0f / 60.0f, 0.2f}) {
    EmitClock clock;
    int total = 0;
    // At 144 frames a second a frame is owed only about 0.2 of a particle, so the clock must carry
    // fractions over. The small margin on the end time keeps float rounding from adding an extra
    // frame.
    for (float t = 0.0f; t < 2.0f - 1e-4f; t += dt) total += clock.due(30.0f, dt);
    EXPECT_NEAR(total, 60, 1) << dt;
  }
  EmitClock stopped;
  stopped.due(30.0f, 0.02f);
  EXPECT_EQ(stopped.due(0.0f, 1.0f), 0);
  // Each of these short frames is owed 0.6. Had the first 0.6 survived the stop, the sum of 1.2
  // would release a particle here.
  EXPECT_EQ(stopped.due(30.0f, 0.02f), 0);  // the carry went with the stop
}

TEST(ParticleSystem, MovesFadesAndDropsItsParticlesAndKeepsToItsCapacity) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Bits","components":{"ParticleSystem":{"gravity":[0,-10,0],"capacity":2}}}]})");
  auto* system = w.component<ParticleSystem>("Bits");
  Particle p;
  p.velocity = glm::vec3(1, 0, 0);
  p.life = 1.0f;
  EXPECT_TRUE(system->emit(p));
  p.life = 0.5f;
  EXPECT_TRUE(system->emit(p));
  EXPECT_FALSE(system->emit(p));
  w.seconds(0.25);
  ASSERT_EQ(system->particles().size(), 2u);
  // This refers into the system's own storage, so it is read before the world steps on and a
  // particle is dropped.
  const Particle& first = system->particles().front();
  EXPECT_NEAR(first.position.x, 0.25f, 0.02f);
  EXPECT_LT(first.position.y, -0.2f);  // falling
  // A quarter of its one-second life is over, which leaves three quarters of the alpha.
  EXPECT_NEAR(system->shownColor(first).w, 0.75f, 0.02f);
  w.seconds(0.5);
  EXPECT_EQ(system->particles().size(), 1u);
  // Paused, they hang where they are.
  w.engine().time().setTimeScale(0.0f);
  const glm::vec3 at = system->particles().front().position;
  w.seconds(0.5);
  EXPECT_EQ(system->particles().front().position, at);
}

// A truck driven by its autopilot with dust under its back wheel.
const char* kDustyTruck = R"({"objects":[
  {"name":"Truck","components":{"Rigidbody":{"mass":6000},"Collider":{"size":[2.6,2.6,7]},
    "VehicleController":{"autopilot":true,"topSpeed":20},"WheelDust":{"wheels":["./Wheel"],"dust":"./Dust"}},
   "children":[{"name":"Wheel","position":[1,0.5,-2]},
    {"name":"Dust","components":{"ParticleSystem":{"look":"puff","gravity":[0,0.4,0],"capacity":500}}}]}]})";

int dustAfterDriving(float share, float seconds, Random* gameRandom = nullptr) {
  test::TestWorld w;
  w.engine().renderSettings().setParticleShare(share);
  w.load(kDustyTruck);
  w.component<VehicleController>("Truck")->throttle = 1.0f;
  w.seconds(seconds);
  // The generator is copied out with its current state, because the world ends with this function.
  if (gameRandom) *gameRandom = w.random();
  return static_cast<int>(w.component<ParticleSystem>("Dust")->particles().size());
}

TEST(WheelDust, RisesOnlyAtSpeedAndThinsWithThePreset) {
  EXPECT_EQ(dustAfterDriving(1.0f, 1.0f), 0);  // pulling away: too slow for dust
  const int full = dustAfterDriving(1.0f, 6.0f);
  const int low = dustAfterDriving(presetFor(RenderQuality::Low).particleShare, 6.0f);
  EXPECT_GT(full, 10);
  EXPECT_GT(low, 0);
  EXPECT_LT(low, full);
  EXPECT_EQ(dustAfterDriving(0.0f, 6.0f), 0);
}

TEST(WheelDust, DrawsNothingFromTheGamesRandomSource) {
  Random afterDust;
  // Without dust the comparison below would pass for nothing.
  ASSERT_GT(dustAfterDriving(1.0f, 6.0f, &afterDust), 0);
  Random untouched(7);  // as the test world seeds it
  // Equal seeds give equal sequences, so a single draw taken during the drive would shift the next
  // number.
  EXPECT_EQ(afterDust.range(0, 1 << 30), untouched.range(0, 1 << 30));
}

TEST(LitterBurst, FallsFromATippedBinIntoTheHopper) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Film","components":{
      "LitterBurst":{"bins":["./Bin"],"hopper":"./Hopper"},"ParticleSystem":{"capacity":200}},
    "children":[{"name":"Bin","position":[2,3,0]},{"name":"Hopper","position":[0,2.4,0]}]}]})");
  auto* system = w.component<ParticleSystem>("Film");
  w.seconds(1.0);
  EXPECT_TRUE(system->particles().empty());  // standing upright: nothing falls out
  w.object("Bin")->transform().setLocalRotation(eulerDegrees(glm::vec3(0, 0, 165)));
  // Short enough that the first pieces are still in the air for the flight check.
  w.seconds(0.2);
  ASSERT_FALSE(system->particles().empty());
  const Particle p = system->particles().front();
  // From the bin's mouth, below its upturned base...
  EXPECT_LT(p.position.y, 3.0f);
  // ...on a flight that ends over the hopper's mouth.
  const float left = p.life - p.age;
  // Carries the piece forward over its remaining life under a pull of 9.8, so its life has to be
  // matched to the moment it reaches the hopper.
  const glm::vec3 landing = p.position + p.velocity * left + 0.5f * glm::vec3(0, -9.8f, 0) * left * left;
  EXPECT_NEAR(landing.y, 2.4f, 0.3f);
  EXPECT_NEAR(landing.x, 0.0f, 0.8f);
  // Set back upright, it stops.
  w.object("Bin")->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
  // The second also lets pieces already falling run out, so an empty system means that no new ones
  // came.
  w.seconds(1.0);
  EXPECT_TRUE(system->particles().empty());
}

}  // namespace
}  // namespace bd
