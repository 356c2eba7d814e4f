#pragma once
// A light band sweeping across one interface image. The image gets a material
// of its own on the flow-light shader, told where the image's sprite lies in
// its atlas page so the band stays inside the sprite; the shader animates it.
#include <string>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class Image;
class Text;

class SetFlowTexMaterial : public Component {
  BD_COMPONENT(SetFlowTexMaterial)
 public:
  static void describe(ClassBuilder<SetFlowTexMaterial>& c);
  void awake() override;
  void start() override;

  // Writes the band parameters into the widget's current material; call again
  // after changing a field.
  void SetShader();

  std::string flowTex;
  glm::vec4 tintCol{1.0f};
  float speed = 2.0f;
  glm::vec2 tiling{1.0f, 1.0f};
  float amScale = 0.05f;
  float width = 1.0f;

  float rateWidth() const { return widthRate; }
  float rateHeight() const { return heightRate; }
  float rateXOffset() const { return xOffsetRate; }
  float rateYOffset() const { return yOffsetRate; }

 private:
  float widthRate = 1.0f;
  float heightRate = 1.0f;
  float xOffsetRate = 0.0f;
  float yOffsetRate = 0.0f;
  // The graphic widget on this object: an image, or a text (which has no material).
  Component* maskableGraphic = nullptr;
};

}  // namespace bd
