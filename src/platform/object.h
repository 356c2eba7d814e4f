#pragma once
// A scene object: a named, tagged node of the scene tree with a transform and
// components. Objects are created and destroyed by the engine; game code only
// activates and deactivates them, or asks for their destruction at the end of
// the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/transform.h"

namespace bd {

class Component;
class Engine;
struct ClassInfo;

class Object {
 public:
  Object(Engine& engine, std::string name, int instanceId);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int instanceId() const { return instanceId_; }

  // The object's own flag, and whether it and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  void setParent(Object* parent);
  // A direct child by name, active or not.
  Object* child(std::string_view name) const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* addComponent(const ClassInfo& info);
  template <class T>
  T* addComponent();
  // The first component of type T on this object.
  template <class T>
  T* get() const;
  // The first component of type T on this object or below it (this object first).
  template <class T>
  T* getInChildren(bool includeInactive = true) const;

  Engine& engine() const { return engine_; }
  const std::shared_ptr<ObjectControl>& control() const { return control_; }
  bool destroyPending() const { return destroyPending_; }
  // The scene the object belongs to; -1 for objects kept across loads.
  int sceneHandle() const { return sceneHandle_; }

 private:
  friend class Engine;
  void refreshActiveInHierarchy(bool parentActive);

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int instanceId_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  int sceneHandle_ = 0;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<ObjectControl> control_;
};

}  // namespace bd

