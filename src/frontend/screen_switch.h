#pragma once
// Showing and hiding the front-end screens' objects. A reference the scene
// left empty is ignored, so one missing decoration never stops a screen's
// set-up halfway.
#include "platform/handle.h"
#include "platform/object.h"

namespace bd {

inline void setShown(const ObjRef& ref, bool shown) {
  if (ref) ref->setActive(shown);
}

}  // namespace bd
