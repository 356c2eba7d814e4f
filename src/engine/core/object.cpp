/*
 * Keeps the object tree and works out which objects are active in it. An object is active when its
 * own flag and all its ancestors' flags are on; a change to a flag or parent is passed down the
 * tree, waking or disabling components on the way. The engine is told of each change so that its
 * name index and watches keep up.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/engine.h"

namespace bd {

ObjRef::ObjRef(Object* object) : control_(object ? object->control() : nullptr) {}

Object::Object(Engine& engine, std::string name, int instanceId)
    : engine_(engine),
      name_(std::move(name)),
      instanceId_(instanceId),
      transform_(*this),
      control_(std::make_shared<ObjectControl>()) {
  control_->object = this;
}

Object::~Object() { control_->object = nullptr; }

void Object::setName(std::string name) {
  std::string old = std::move(name_);
  // The new name must be in place before the call, because the engine files the object under its
  // current name and uses the old one to remove the former entry.
  name_ = std::move(name);
  engine_.onObjectRenamed(*this, old);
}

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::refreshActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // With no change here, nothing below changes either. Switching a child off under an inactive
  // parent stops at this line, and onDisable() does not run twice.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  engine_.structureTouched(*this);
  if (now) {
    engine_.onObjectActivated(*this);
  } else {
    for (auto& c : components_) {
      if (c->enabled() && c->awoken_) c->onDisable();
    }
  }
  // Children follow their parent, so a parent's awake() runs before theirs.
  for (Object* c : children_) c->refreshActiveInHierarchy(now);
}

void Object::setParent(Object* parent) {
  if (parent_ == parent) return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  transform_.moved();
  engine_.treeChanged();
  engine_.subtreeTouched(*this);
  // Moving under an inactive parent disables the subtree, and moving out may wake it.
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

Object* Object::child(std::string_view name) const {
  for (Object* c : children_) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

Component* Object::addComponent(const ClassInfo& info) {
  std::unique_ptr<Component> c = info.create(info);
  c->object_ = this;
  c->info_ = &info;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // On an inactive object awake() waits for the first activation. The object and class pointers
  // are set above because waking reads both.
  if (activeInHierarchy_) engine_.awakeComponent(*raw);
  return raw;
}

}  // namespace bd
