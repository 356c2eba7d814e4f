#pragma once
// Repainting a showroom truck: the paint goes into the first two material
// slots of the truck's own renderer (body and trim share it).
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/render.h"

namespace bd {

inline void paintTruck(const ObjRef& truck, const MaterialPtr& paint) {
  if (!truck || !paint) return;
  auto* renderer = truck->get<MeshRenderer>();
  if (!renderer) return;
  for (size_t slot = 0; slot < 2; ++slot) {
    if (MaterialPtr m = renderer->material(slot)) m->copyPropertiesFrom(*paint);
  }
}

// A colour step that stays within the four paints whichever way it goes.
inline int wrapPaint(int index, int step) {
  constexpr int kPaints = 4;
  return ((index + step) % kPaints + kPaints) % kPaints;
}

}  // namespace bd
