/*
 * Looks up an object's components by dynamic type, so a base class finds its derived ones, and
 * carries component references into and out of Value.
 */
#pragma once
// Template parts of Component, Object and Ref that need the full classes.
#include "platform/class_builder.h"

namespace bd {

// Shares the control block of the component's object; a null component gives a null one.
template <class T>
Ref<T>::Ref(T* component)
    : control_(component ? static_cast<Component*>(component)->object().control() : nullptr),
      component_(component) {}

template <class T>
T* Object::get() const {
  for (const auto& c : components_) {
    if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
  }
  return nullptr;
}

template <class T>
T* Object::getInChildren(bool includeInactive) const {
  // An inactive object ends the search for its whole subtree.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* mine = get<T>()) return mine;
  for (Object* c : children_) {
    if (T* found = c->getInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
T* Object::addComponent() {
  // The cast holds because registerClass's create makes exactly a T.
  return static_cast<T*>(addComponent(T::staticClass()));
}

template <class T>
Value FieldTraits<Ref<T>>::to(const Ref<T>& m) {
  T* c = m.get();
  if (!c) return Value();
  return Value(AnyComponentRef{ObjRef(static_cast<Component*>(c)->object().control()), c});
}

template <class T>
void FieldTraits<Ref<T>>::from(const Value& v, Ref<T>& m) {
  if (v.is<AnyComponentRef>()) {
    // A component of another type clears the reference; a value of any other kind leaves it
    // unchanged.
    m = Ref<T>(dynamic_cast<T*>(v.as<AnyComponentRef>().get()));
  } else if (v.empty()) {
    m = Ref<T>();
  }
}

template <class T>
bool FieldTraits<Ref<T>>::accepts(Component& c) {
  return dynamic_cast<T*>(&c) != nullptr;
}

}  // namespace bd
