#pragma once
// The base of every component class. The engine calls the virtual hooks
// below; docs/ARCHITECTURE.md says when, and in what order within a frame.
#include <functional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/class_info.h"
#include "platform/object.h"
#include "platform/value.h"

namespace bd {

class Engine;
class Time;
class PrefStore;
class DevLog;
class Input;
class Audio;
class Host;
class Random;
class Resources;
class Scenes;

class Component {
 public:
  virtual ~Component() = default;

  Object& object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Engine& engine() const { return object_->engine(); }
  const ClassInfo& classInfo() const { return *info_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }
  bool started() const { return started_; }

  // Creation: the first time the object is active in the hierarchy.
  virtual void awake() {}
  // Before the component's first frame, once it is enabled on an active object.
  virtual void start() {}
  // Every frame, then every frame after all updates, then every physics step.
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onDisable() {}
  // Another collider starts or stops touching this object's trigger.
  virtual void onTriggerEnter(Object& /*other*/) {}
  virtual void onTriggerExit(Object& /*other*/) {}
  // Pointer press and release on this object's widget.
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  // Scroll-view drags; positions are the pointer in interface units.
  virtual void onBeginDrag(glm::vec2 /*pointer*/) {}
  virtual void onDrag(glm::vec2 /*pointer*/) {}
  virtual void onEndDrag(glm::vec2 /*pointer*/) {}
  // A camera is about to draw this object.
  virtual void onWillRender(class Camera& /*camera*/) {}

  // Calls one of this class's named operations after seconds of scaled time.
  // Only destroying the object cancels it; deactivating it does not.
  // A misspelt name is found only when the call is made (the run stops
  // naming it); the typed form below is checked when it is built.
  void invoke(std::string_view operation, double seconds, Value arg = {});
  // The same, naming the operation by its member: invoke(&Countdown::restart, 1.0).
  // The member must be one of the operations the class describes.
  template <class T, class... A>
  void invoke(void (T::*operation)(A...), double seconds, Value arg = {}) {
    invokeMember(memberKey(operation), seconds, std::move(arg));
  }
  void invokeMember(const std::string& key, double seconds, Value arg);
  // Waits seconds of scaled time, then runs then (a wait routine).
  void startWait(double seconds, std::function<void()> then);

  // The engine's services.
  Time& time() const;
  PrefStore& prefs() const;
  DevLog& log() const;
  Input& input() const;
  Audio& audio() const;
  Host& host() const;
  Random& random() const;
  Resources& resources() const;
  Scenes& scenes() const;

 private:
  friend class Object;
  friend class Engine;
  Object* object_ = nullptr;
  const ClassInfo* info_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
};

// Registers a component class. Put BD_COMPONENT(Name) inside the class and
// BD_REGISTER(Name) in its .cpp, with a static describe(ClassBuilder<Name>&).
#define BD_COMPONENT(Type) \
 public:                   \
  static const ::bd::ClassInfo& staticClass();

// Calls f on each of o's components that is enabled on an active object, as
// pointer and trigger events reach them. A callback may add components or
// switch the object off, so it walks a copy of the list. No object, no calls.
template <class F>
void eachLiveComponent(Object* o, F&& f) {
  if (!o) return;
  std::vector<Component*> list;
  for (const auto& c : o->components()) list.push_back(c.get());
  for (Component* c : list) {
    if (c->isActiveAndEnabled()) f(*c);
  }
}

}  // namespace bd

#include "platform/component_inl.h"
