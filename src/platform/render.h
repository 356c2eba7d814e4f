#pragma once
// What the game knows of rendering: materials with named properties, sprites,
// renderers, cameras and line renderers. The window backend draws from these;
// headless nothing draws, but every property is kept and can be checked.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class Material {
 public:
  using Property = std::variant<float, glm::vec4, glm::mat4, std::string>;

  Material() = default;
  Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

  const std::string& name() const { return name_; }
  const std::string& shader() const { return shader_; }
  void setShader(std::string shader) {
    shader_ = std::move(shader);
    ++version_;
  }

  void setFloat(const std::string& prop, float v) { set(prop, v); }
  void setColor(const std::string& prop, glm::vec4 c) { set(prop, c); }
  void setVector(const std::string& prop, glm::vec4 v) { set(prop, v); }
  void setMatrix(const std::string& prop, const glm::mat4& m) { set(prop, m); }
  // Textures are named by their resource path (or a render texture's name).
  void setTexture(const std::string& prop, std::string texture) { set(prop, std::move(texture)); }
  void setTextureOffset(const std::string& prop, glm::vec2 offset) {
    offsets_[prop] = offset;
    ++version_;
  }
  // Grows with every change: what was baked from the material knows when it is out of date.
  unsigned version() const { return version_; }

  bool hasProperty(const std::string& prop) const { return props_.count(prop) != 0; }
  float getFloat(const std::string& prop, float fallback = 0.0f) const;
  glm::vec4 getVector(const std::string& prop, glm::vec4 fallback = glm::vec4(0.0f)) const;
  glm::mat4 getMatrix(const std::string& prop) const;
  std::string getTexture(const std::string& prop) const;
  glm::vec2 getTextureOffset(const std::string& prop) const;
  // The main colour ("_Color"), white when unset.
  glm::vec4 color() const { return getVector("_Color", glm::vec4(1.0f)); }

  // Takes every property of other (and its shader), as repainting a truck does.
  void copyPropertiesFrom(const Material& other);
  const std::map<std::string, Property>& properties() const { return props_; }

 private:
  std::string name_;
  std::string shader_ = "Standard";
  std::map<std::string, Property> props_;
  std::map<std::string, glm::vec2> offsets_;
  unsigned version_ = 0;

  void set(const std::string& prop, Property value) {
    props_[prop] = std::move(value);
    ++version_;
  }
};

// A picture: a rectangle (pixels) of a texture.
struct Sprite {
  std::string texture;
  glm::vec4 rect{0.0f};       // x, y, width, height in pixels of the texture
  glm::vec2 textureSize{0.0f};  // whole pixels
};

// A mesh built by the game from primitives, drawn with its own material instances.
class MeshRenderer : public Component {
  BD_COMPONENT(MeshRenderer)
 public:
  static void describe(ClassBuilder<MeshRenderer>& c);
  std::string mesh = "box";  // box, cylinder, sphere, plane, ...
  glm::vec3 size{1.0f};
  std::vector<MaterialPtr> materials;  // instances owned by this renderer
  bool visible = true;
  MaterialPtr material(size_t slot = 0) const { return slot < materials.size() ? materials[slot] : nullptr; }
};

class Camera : public Component {
  BD_COMPONENT(Camera)
 public:
  static void describe(ClassBuilder<Camera>& c);
  float fieldOfView = 60.0f;  // vertical, degrees
  // The narrowest the view may be across, degrees (0: no limit). A portrait
  // screen widens the vertical field until the view is this wide, so what
  // stands beside the middle of the picture stays in it.
  float minHorizontalFieldOfView = 0.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float aspect = 16.0f / 9.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  int depth = 0;
  bool clearToSky = true;
  glm::vec4 background{0.3f, 0.5f, 0.8f, 1.0f};
  int cullingMask = -1;
  std::string targetTexture;  // empty: the screen
  bool invertCulling = false;
  // Custom matrices (reflection cameras); used when set.
  bool customMatrices = false;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};

  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
  // The vertical field in degrees at the current aspect.
  float verticalFieldOfView() const;
};

class LineRenderer : public Component {
  BD_COMPONENT(LineRenderer)
 public:
  static void describe(ClassBuilder<LineRenderer>& c);
  glm::vec3 points[2]{};
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  float startWidth = 1.0f;
  float endWidth = 1.0f;
};

}  // namespace bd
