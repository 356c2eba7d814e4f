/*
 * Looks up material properties by name and works out the camera's view and projection matrices;
 * the describe functions bind field names to members for the class registry. The material getters
 * share one property map and fall back to a default when a name is absent or holds another type. A
 * camera with customMatrices set returns its stored matrices from both functions, so its pose and
 * lens fields then have no effect on them.
 */
#include "platform/render.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace bd {

float Material::getFloat(const std::string& prop, float fallback) const {
  auto it = props_.find(prop);
  if (it == props_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

glm::vec4 Material::getVector(const std::string& prop, glm::vec4 fallback) const {
  auto it = props_.find(prop);
  if (it == props_.end()) return fallback;
  if (auto* v = std::get_if<glm::vec4>(&it->second)) return *v;
  return fallback;
}

// The fallback is the identity, so multiplying by an unset matrix changes nothing.
glm::mat4 Material::getMatrix(const std::string& prop) const {
  auto it = props_.find(prop);
  if (it == props_.end()) return glm::mat4(1.0f);
  if (auto* m = std::get_if<glm::mat4>(&it->second)) return *m;
  return glm::mat4(1.0f);
}

std::string Material::getTexture(const std::string& prop) const {
  auto it = props_.find(prop);
  if (it == props_.end()) return {};
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return {};
}

glm::vec2 Material::getTextureOffset(const std::string& prop) const {
  auto it = offsets_.find(prop);
  return it == offsets_.end() ? glm::vec2(0.0f) : it->second;
}

void Material::copyPropertiesFrom(const Material& other) {
  shader_ = other.shader_;
  props_ = other.props_;
  offsets_ = other.offsets_;
  // Counts on from its own version instead of taking the other's: StaticBatches compares the
  // number it stored, and a copied one could match it and hide the change.
  ++version_;
}

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
  c.showsOnly();
  c.field("mesh", &MeshRenderer::mesh);
  c.field("size", &MeshRenderer::size);
  c.field("materials", &MeshRenderer::materials);
  c.field("visible", &MeshRenderer::visible);
}
BD_REGISTER(MeshRenderer)

glm::mat4 Camera::viewMatrix() const {
  if (customMatrices) return view;
  // Left-handed view: the camera looks along its +Z.
  glm::mat4 world = object().transform().localToWorld();
  return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
  if (customMatrices) return projection;
  if (orthographic) {
    // orthographicSize is half the height: 5 at aspect 2 shows 20 across by 10 up.
    float h = orthographicSize, w = h * aspect;
    return glm::orthoLH(-w, w, -h, h, nearClip, farClip);
  }
  // Left-handed like the view matrix; the two must agree, or what lies ahead falls outside the
  // clip range.
  return glm::perspectiveLH(glm::radians(verticalFieldOfView()), aspect, nearClip, farClip);
}

float Camera::verticalFieldOfView() const {
  if (minHorizontalFieldOfView <= 0.0f || aspect <= 0.0f) return fieldOfView;
  // Turns the least horizontal angle into a vertical one: 90 degrees at aspect 0.5 gives tan(45) /
  // 0.5 = 2, so about 127 degrees, which beats a fieldOfView of 60. The cap at 170 keeps the
  // tangent finite and positive.
  const float across = std::tan(glm::radians(std::min(minHorizontalFieldOfView, 170.0f)) * 0.5f) / aspect;
  return std::max(fieldOfView, glm::degrees(2.0f * std::atan(across)));
}

void Camera::describe(ClassBuilder<Camera>& c) {
  c.showsOnly();
  c.field("fieldOfView", &Camera::fieldOfView);
  c.field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView);
  c.field("nearClip", &Camera::nearClip);
  c.field("farClip", &Camera::farClip);
  c.field("aspect", &Camera::aspect);
  c.field("orthographic", &Camera::orthographic);
  c.field("orthographicSize", &Camera::orthographicSize);
  c.field("depth", &Camera::depth);
  c.field("clearToSky", &Camera::clearToSky);
  c.field("background", &Camera::background);
  c.field("cullingMask", &Camera::cullingMask);
  c.field("targetTexture", &Camera::targetTexture);
}
BD_REGISTER(Camera)

void LineRenderer::describe(ClassBuilder<LineRenderer>& c) {
  c.showsOnly();
  c.field("startColor", &LineRenderer::startColor);
  c.field("endColor", &LineRenderer::endColor);
  c.field("startWidth", &LineRenderer::startWidth);
  c.field("endWidth", &LineRenderer::endWidth);
}
BD_REGISTER(LineRenderer)

}  // namespace bd
