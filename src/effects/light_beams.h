#pragma once
// Light rays drawn as lines between two objects: the spawner copies a ray
// template NumRays times, spread over TimeToSpawnAll seconds, each ray with a
// random offset at both ends and a fade clip that drives its alpha.
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class Animation;
class LineRenderer;

class RayBehavior : public Component {
  BD_COMPONENT(RayBehavior)
 public:
  static void describe(ClassBuilder<RayBehavior>& c);
  void start() override;
  void update() override;

  void ResetRay();
  void UpdateLineData();

  ObjRef BeginLocation;
  ObjRef EndLocation;
  glm::vec4 BeginColor{1.0f};
  glm::vec4 EndColor{1.0f};
  glm::vec3 PositionRange{0.0f};
  float WidthA = 1.0f;
  float WidthB = 1.0f;
  float RadiusA = 1.0f;
  float RadiusB = 1.0f;
  float AlphaCurve = 0.0f;
  float FadeSpeed = 1.0f;

  glm::vec3 offset() const { return Offset; }

 private:
  // The fade clip's alpha: up from 0 and back down over the clip's length.
  void followFadeClip();

  LineRenderer* Line = nullptr;
  Animation* Anim = nullptr;
  bool changed = true;
  glm::vec3 Offset{0.0f};
};

class LightBeamsControlScript : public Component {
  BD_COMPONENT(LightBeamsControlScript)
 public:
  static void describe(ClassBuilder<LightBeamsControlScript>& c);
  void start() override;
  void update() override;

  void SpawnRay();
  void setRayValues(RayBehavior& ray);

  ObjRef SourceObject;
  ObjRef TargetObject;
  ObjRef RayPrefab;
  glm::vec4 RayColor{0.0f};
  glm::vec3 PositionRange{0.0f};
  float RadiusA = 0.0f;
  float RadiusB = 0.0f;
  float WidthA = 0.0f;
  float WidthB = 0.0f;
  float FadeSpeed = 1.0f;
  int NumRays = 10;

  int spawned() const { return Spawned; }
  const std::vector<Ref<RayBehavior>>& spawnedRays() const { return rays; }

 private:
  int Spawned = 0;
  float TimeToSpawnAll = 3.0f;
  float spawnInterval = 1.0f;
  float currentCountdown = 0.0f;
  std::vector<Ref<RayBehavior>> rays;
};

}  // namespace bd
