#include "platform/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/object.h"

namespace bd {

void Transform::moved() {
  if (stale_) return;  // its descendants are already stale
  stale_ = true;
  for (Object* child : owner_.children()) child->transform().moved();
}

void Transform::refresh() const {
  // Translation times rotation times scale, written out.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                  glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
  const Object* p = owner_.parent();
  world_ = p ? p->transform().localToWorld() * local : local;
  identity_ = world_ == glm::mat4(1.0f);
  stale_ = false;
  ++version_;
}

const glm::mat4& Transform::localToWorld() const {
  if (stale_) refresh();
  return world_;
}

const Transform* Transform::movingParent() const {
  const Object* p = owner_.parent();
  if (!p) return nullptr;
  const Transform& parent = p->transform();
  parent.localToWorld();  // brings its identity mark up to date
  return parent.identity_ ? nullptr : &parent;
}

// Most moving things (cars, walkers, pedestrians) hang under a group at the
// origin, and their world values are their own.
glm::vec3 Transform::position() const {
  const Transform* p = movingParent();
  return p ? glm::vec3(p->world_ * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

// Rotation and scale go up the chain without the matrices: a walker that
// turns and then steps would otherwise work its matrix out twice a frame.
glm::quat Transform::rotation() const {
  const Transform* p = movingParent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
  const Transform* p = movingParent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(glm::vec3 world) {
  const Transform* p = movingParent();
  if (!p) {
    setLocalPosition(world);
    return;
  }
  // The parent's matrix is affine: undoing it needs only its 3x3 part.
  const glm::mat4& m = p->world_;
  setLocalPosition(glm::inverse(glm::mat3(m)) * (world - glm::vec3(m[3])));
}

void Transform::setRotation(glm::quat world) {
  const Transform* p = movingParent();
  setLocalRotation(p ? glm::conjugate(p->rotation()) * world : world);
}

void Transform::rotateLocal(glm::vec3 degrees) { setLocalRotation(localRotation_ * eulerDegrees(degrees)); }

void Transform::lookAt(glm::vec3 target) {
  glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(lookRotation(dir));
}

glm::quat lookRotation(glm::vec3 dir, glm::vec3 up) {
  if (glm::dot(dir, dir) < 1e-12f) return glm::quat(1, 0, 0, 0);
  glm::vec3 f = glm::normalize(dir);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking straight up or down: any right axis will do.
    r = glm::abs(f.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    r = glm::normalize(glm::cross(r, f));
  } else {
    r = glm::normalize(r);
  }
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(basis));
}

glm::quat eulerDegrees(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  // Roll about z first, then pitch about x, then yaw about y.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 toEulerDegrees(glm::quat q) {
  glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; recover x from the forward column's height.
  float sx = -m[2][1];
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (deg[i] < 0) deg[i] += 360.0f;
  }
  return deg;
}

}  // namespace bd
