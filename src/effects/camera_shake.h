#pragma once
// A short shake of the driving camera when the truck hits something hard:
// when the truck's velocity changes in one frame by more than braking ever
// does. The shake is laid over where the camera manager put the camera this
// frame (so it sits after that manager on the same object) and dies away
// within half a second. The camera only: nothing the game decides reads it.
#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

// How far (0..1 of the shake's strength) a shake that started `age` seconds
// ago still moves the camera; 0 once `seconds` have passed.
float shakeLeft(float age, float seconds);

class CameraShake : public Component {
  BD_COMPONENT(CameraShake)
 public:
  static void describe(ClassBuilder<CameraShake>& c);
  void lateUpdate() override;
  void onDisable() override;

  // The truck it watches (its Rigidbody's velocity).
  ObjRef target;
  // A change of velocity in one frame above this, m/s, is a hard hit.
  float hardHit = 3.0f;
  // Metres of shake per m/s over hardHit, and the most.
  float perSpeed = 0.05f;
  float most = 0.35f;
  float seconds = 0.45f;
  // Starts a shake of this strength (metres) now; a weaker one does not cut a stronger one short.
  void shake(float strength);

  // Read-only for scripts: hits felt, and the shake's offset now (metres).
  int hits = 0;
  float offset = 0.0f;

 private:
  float strength_ = 0.0f;
  float age_ = 0.0f;
  glm::vec3 lastVelocity_{0.0f};
  bool watching_ = false;
};

}  // namespace bd
