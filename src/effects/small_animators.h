#pragma once
// Small decorations that need no scene logic: a spinner, a texture scroller,
// a billboard that turns about its vertical axis to face the camera, and the
// holder of the truck-texture animation.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class Camera;

class RotateBehaviour : public Component {
  BD_COMPONENT(RotateBehaviour)
 public:
  static void describe(ClassBuilder<RotateBehaviour>& c);
  void update() override;
  glm::vec3 RotationAmount{0.0f};  // degrees a second about the object's own axes
};

class ScrollBehaviour : public Component {
  BD_COMPONENT(ScrollBehaviour)
 public:
  static void describe(ClassBuilder<ScrollBehaviour>& c);
  void lateUpdate() override;
  int materialIndex = 0;
  glm::vec2 uvAnimationRate{1.0f, 0.0f};
  std::string textureName = "_MainTex";
  glm::vec2 offset() const { return uvOffset; }

 private:
  glm::vec2 uvOffset{0.0f};
};

class LookAtCameraBehaviour : public Component {
  BD_COMPONENT(LookAtCameraBehaviour)
 public:
  static void describe(ClassBuilder<LookAtCameraBehaviour>& c);
  void update() override;
};

// The camera drawing the screen now: the live, enabled screen camera of the
// highest depth (the first of those on a tie); null when there is none.
Camera* currentScreenCamera(const class Engine& engine);

class animatiotrucktexture : public Component {
  BD_COMPONENT(animatiotrucktexture)
 public:
  static void describe(ClassBuilder<animatiotrucktexture>& c);
  ~animatiotrucktexture() override;
  void start() override;
  void Animationtruck() {}

  // The registered holder, or a detached one made on first use.
  static animatiotrucktexture* Instance();
  static animatiotrucktexture* instance;

  std::vector<MaterialPtr> materials;
  ObjRef truckBody;
};

}  // namespace bd
