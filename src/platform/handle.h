#pragma once
// Stale-safe references to scene objects and components.
//
// A scene object owns a small control block that outlives it; references hold
// the block, and the object clears it when it is destroyed. A reference to a
// destroyed object therefore reads as empty, never as a dangling pointer.
#include <memory>

namespace bd {

class Object;
class Component;

struct ObjectControl {
  Object* object = nullptr;
};

// A reference to a scene object. Empty when unset or when the object is gone.
class ObjRef {
 public:
  ObjRef() = default;
  explicit ObjRef(std::shared_ptr<ObjectControl> control) : control_(std::move(control)) {}
  ObjRef(Object* object);  // NOLINT: references are set from plain objects all the time

  Object* get() const { return control_ ? control_->object : nullptr; }
  Object* operator->() const { return get(); }
  Object& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjRef& other) const { return get() == other.get(); }
  bool operator==(const Object* other) const { return get() == other; }

 private:
  std::shared_ptr<ObjectControl> control_;
};

// A typed reference to a component; empty once its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component);  // NOLINT

  T* get() const { return (control_ && control_->object) ? component_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }

 private:
  std::shared_ptr<ObjectControl> control_;
  T* component_ = nullptr;
};

}  // namespace bd
