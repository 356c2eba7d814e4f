#pragma once
// Position, rotation and scale of a scene object.
//
// Coordinates: world up is +Y, forward is +Z and right is +X, a left-handed
// frame. A positive rotation about +Y turns forward (+Z) toward right (+X),
// i.e. clockwise seen from above. Rotations are unit quaternions.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bd {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    moved();
  }
  void setLocalRotation(glm::quat r) {
    localRotation_ = glm::normalize(r);
    moved();
  }
  void setLocalScale(glm::vec3 s) {
    localScale_ = s;
    moved();
  }

  // World-space values, through the parent chain.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(glm::vec3 world);
  void setRotation(glm::quat world);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

  // Marks this pose and every descendant's as changed; the object calls it
  // when it gets a new parent.
  void moved();
  // Changes whenever the world pose may have changed since it was last read.
  unsigned worldVersion() const {
    if (stale_) refresh();
    return version_;
  }

  // Turns about the object's own axes by Euler angles in degrees.
  void rotateLocal(glm::vec3 degrees);
  // Points forward at a world position, keeping world up as up.
  void lookAt(glm::vec3 target);

 private:
  Object& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};

  // The world matrix is worked out on first use after a change and kept: the
  // physics and the renderer read every pose each step, and most don't move.
  // A changed pose marks its whole subtree stale, so a fresh pose always has
  // fresh ancestors.
  void refresh() const;
  mutable bool stale_ = true;
  mutable unsigned version_ = 0;
  mutable glm::mat4 world_{1.0f};
  // The world matrix is the identity (a group at the origin): its children's
  // world values are their own.
  mutable bool identity_ = true;
  // The parent when it is not such a group, else null.
  const Transform* movingParent() const;
};

// Rotation whose forward axis (+Z) looks along dir with up as near to up as possible.
glm::quat lookRotation(glm::vec3 dir, glm::vec3 up = glm::vec3(0, 1, 0));
// Euler angles in degrees (x pitch, y yaw, z roll; applied z, x, y) to a rotation and back.
glm::quat eulerDegrees(glm::vec3 degrees);
glm::vec3 toEulerDegrees(glm::quat q);

}  // namespace bd
