#pragma once
// Small helpers for the gameplay scene's object references. A reference the
// scene left empty (or whose object is gone) reads as inactive and ignores
// being switched, so one missing decoration never stops a whole step.
#include "platform/handle.h"
#include "platform/object.h"

namespace bd {

inline bool isActive(const ObjRef& ref) { return ref && ref->activeInHierarchy(); }

inline void setActive(const ObjRef& ref, bool on) {
  if (ref) ref->setActive(on);
}

}  // namespace bd
