/*
 * Spawns copies of a ray template at even intervals and draws each as a two-point line whose alpha
 * follows a fade clip. The spawner hands every copy its ends, colours, widths and ranges, then
 * resets it; the reset picks a random offset and marks the line as changed, and the ray's next
 * update() writes the points and widths. Colours and alpha are written on each update while there
 * is a line.
 */
#include "effects/light_beams.h"

#include <algorithm>
#include <cmath>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/time.h"

namespace bd {

namespace {
const char* const kFadeClip = "RayAlphaCurve";
}

void RayBehavior::describe(ClassBuilder<RayBehavior>& c) {
  c.field("BeginLocation", &RayBehavior::BeginLocation);
  c.field("EndLocation", &RayBehavior::EndLocation);
  c.field("BeginColor", &RayBehavior::BeginColor);
  c.field("EndColor", &RayBehavior::EndColor);
  c.field("PositionRange", &RayBehavior::PositionRange);
  c.field("WidthA", &RayBehavior::WidthA);
  c.field("WidthB", &RayBehavior::WidthB);
  c.field("RadiusA", &RayBehavior::RadiusA);
  c.field("RadiusB", &RayBehavior::RadiusB);
  c.field("AlphaCurve", &RayBehavior::AlphaCurve);
  c.field("FadeSpeed", &RayBehavior::FadeSpeed);
  c.op("ResetRay", &RayBehavior::ResetRay);
}

void RayBehavior::start() {
  Line = object().get<LineRenderer>();
  Anim = object().get<Animation>();
  if (Anim) {
    // Read once here, so a FadeSpeed set after start() does not reach the animation.
    Anim->speed = FadeSpeed;
    if (Anim->hasClip(kFadeClip)) Anim->play(kFadeClip);
  }
}

void RayBehavior::followFadeClip() {
  if (!Anim || Anim->current != kFadeClip) return;
  const float length = Anim->clipLength(kFadeClip);
  // A quarter of the way through the clip gives sin(pi / 4), about 0.71, and the middle gives 1. A
  // clip without length counts as finished, which makes the alpha practically 0.
  const float u = length > 0.0f ? std::clamp(Anim->clipTime / length, 0.0f, 1.0f) : 1.0f;
  AlphaCurve = std::sin(3.14159265f * u);
}

void RayBehavior::update() {
  followFadeClip();
  if (changed) {
    changed = false;
    // The points are written only after a reset, so a ray does not follow end objects that move
    // later until ResetRay() is called again.
    UpdateLineData();
  }
  if (!Line) return;
  Line->startColor = glm::vec4(glm::vec3(BeginColor), AlphaCurve);
  Line->endColor = glm::vec4(glm::vec3(EndColor), AlphaCurve);
}

void RayBehavior::ResetRay() {
  Random& r = random();
  // One draw per statement keeps the order x, y, z; the evaluation order of call arguments is
  // unspecified in C++.
  const float x = r.range(-PositionRange.x, PositionRange.x);
  const float y = r.range(-PositionRange.y, PositionRange.y);
  const float z = r.range(-PositionRange.z, PositionRange.z);
  Offset = glm::vec3(x, y, z);
  changed = true;
}

void RayBehavior::UpdateLineData() {
  if (!Line) return;
  // Both ends share one offset scaled by their own radius: an offset of 1 with radii 0.5 and 2
  // shifts the ends by 0.5 and 2. Equal radii keep the ray parallel to the line between the
  // objects.
  if (BeginLocation) Line->points[0] = BeginLocation->transform().position() + Offset * RadiusA;
  if (EndLocation) Line->points[1] = EndLocation->transform().position() + Offset * RadiusB;
  Line->startWidth = WidthA;
  Line->endWidth = WidthB;
}

BD_REGISTER(RayBehavior)

void LightBeamsControlScript::describe(ClassBuilder<LightBeamsControlScript>& c) {
  c.field("SourceObject", &LightBeamsControlScript::SourceObject);
  c.field("TargetObject", &LightBeamsControlScript::TargetObject);
  c.field("RayPrefab", &LightBeamsControlScript::RayPrefab);
  c.field("RayColor", &LightBeamsControlScript::RayColor);
  c.field("PositionRange", &LightBeamsControlScript::PositionRange);
  c.field("RadiusA", &LightBeamsControlScript::RadiusA);
  c.field("RadiusB", &LightBeamsControlScript::RadiusB);
  c.field("WidthA", &LightBeamsControlScript::WidthA);
  c.field("WidthB", &LightBeamsControlScript::WidthB);
  c.field("FadeSpeed", &LightBeamsControlScript::FadeSpeed);
  c.field("NumRays", &LightBeamsControlScript::NumRays);
  c.op("SpawnRay", &LightBeamsControlScript::SpawnRay);
}

void LightBeamsControlScript::start() {
  // Ten rays over 3 seconds come 0.3 seconds apart; the test avoids dividing by zero.
  spawnInterval = NumRays > 0 ? TimeToSpawnAll / static_cast<float>(NumRays) : TimeToSpawnAll;
  rays.assign(static_cast<size_t>(std::max(NumRays, 0)), Ref<RayBehavior>());
  SpawnRay();
}

void LightBeamsControlScript::update() {
  if (Spawned >= NumRays) return;
  // SpawnRay() refills the countdown instead of adding to it, so at most one ray comes per update
  // and any overshoot is dropped.
  if (currentCountdown <= 0.0f) SpawnRay();
  currentCountdown -= time().deltaTime();
}

void LightBeamsControlScript::SpawnRay() {
  if (Spawned < NumRays && RayPrefab) {
    // The template may be kept switched off in the scene; its copies shine.
    Object* copy = engine().instantiate(*RayPrefab);
    copy->setActive(true);
    if (auto* ray = copy->get<RayBehavior>()) {
      // Spawned indexes the slots sized in start(), so start() has to run first.
      rays[static_cast<size_t>(Spawned)] = Ref<RayBehavior>(ray);
      setRayValues(*ray);
    }
  }
  currentCountdown = spawnInterval;
  // Counted even when no ray was made; a missing template leaves its slots empty and the spawning
  // still comes to an end.
  Spawned += 1;
}

void LightBeamsControlScript::setRayValues(RayBehavior& ray) {
  ray.PositionRange = PositionRange;
  ray.BeginLocation = SourceObject;
  ray.EndLocation = TargetObject;
  ray.BeginColor = RayColor;
  ray.EndColor = RayColor;
  ray.WidthA = WidthA;
  ray.WidthB = WidthB;
  ray.RadiusA = RadiusA;
  ray.RadiusB = RadiusB;
  ray.FadeSpeed = FadeSpeed;
  // Last, because the reset draws its offset from the PositionRange set above.
  ray.ResetRay();
}

BD_REGISTER(LightBeamsControlScript)

}  // namespace bd
