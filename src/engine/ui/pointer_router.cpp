/*
 * A press is stored under its pointer id as handles to the pressed object and the scroll view
 * found beneath it. Later moves scroll that view once they pass the threshold, and up or cancelAll
 * ends the press through release. A click needs three things there: a layout, no drag, and the
 * same object under the point.
 */
#include "engine/ui/pointer_router.h"

#include <vector>

#include "platform/component.h"
#include "platform/widgets.h"
#include "engine/ui/ui_layout.h"

namespace bd {

void PointerRouter::down(long id, glm::vec2 point, const UiLayout& layout) {
  // A second down without an up ends the old press first; the null layout keeps it from clicking.
  if (auto old = pointers_.find(id); old != pointers_.end()) release(old->second, point, nullptr);
  Pointer p;
  p.start = p.last = point;
  const int hit = pickNode(layout, point);
  if (int press = pressTarget(layout, hit); press >= 0) p.pressed = ObjRef(layout.nodes[press].object);
  if (int drag = dragTarget(layout, hit); drag >= 0) p.scroll = ObjRef(layout.nodes[drag].object);
  eachLiveComponent(p.pressed.get(), [](Component& c) { c.onPointerDown(); });
  pointers_[id] = p;
}

void PointerRouter::move(long id, glm::vec2 point) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  Object* scroll = p.scroll.get();
  if (!scroll) {
    p.last = point;
    return;
  }
  if (!p.dragging) {
    if (glm::length(point - p.start) < kDragThreshold) return;
    p.dragging = true;
    // Measuring from the start keeps the content under the finger: if the threshold is crossed at
    // 12 units, the first step scrolls 12, not 2.
    p.last = p.start;
    eachLiveComponent(scroll, [&](Component& c) { c.onBeginDrag(point); });
  }
  // The view itself moves its content along the axes it scrolls; paged
  // views on the same object snap it when the drag ends.
  if (ScrollView* view = scroll->get<ScrollView>()) {
    glm::vec2 delta = point - p.last;
    if (!view->horizontal) delta.x = 0.0f;
    if (!view->vertical) delta.y = 0.0f;
    view->setContentPosition(view->contentPosition() + delta);
  }
  p.last = point;
  eachLiveComponent(scroll, [&](Component& c) { c.onDrag(point); });
}

void PointerRouter::release(Pointer& p, glm::vec2 point, const UiLayout* layout) {
  if (p.dragging) eachLiveComponent(p.scroll.get(), [&](Component& c) { c.onEndDrag(point); });
  Object* pressed = p.pressed.get();
  eachLiveComponent(pressed, [](Component& c) { c.onPointerUp(); });
  // Checked after onPointerUp has run, so a widget that this call hides is not clicked.
  if (!pressed || p.dragging || !layout || !pressed->activeInHierarchy()) return;
  // A click needs the release over the same widget that took the press.
  const int hit = pressTarget(*layout, pickNode(*layout, point));
  if (hit < 0 || layout->nodes[hit].object != pressed) return;
  if (Button* b = pressed->get<Button>(); b && b->enabled()) {
    ++clicks_;
    b->click();
  }
  if (Toggle* t = pressed->get<Toggle>(); t && t->enabled()) {
    ++clicks_;
    t->set(!t->isOn, true);
  }
}

void PointerRouter::up(long id, glm::vec2 point, const UiLayout& layout) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before release, so code run by the click finds this pointer already gone.
  Pointer p = it->second;
  pointers_.erase(it);
  release(p, point, &layout);
}

void PointerRouter::cancelAll() {
  // The map is emptied before any callback runs, so the loop walks a list that callbacks cannot
  // change through the router.
  auto all = std::move(pointers_);
  pointers_.clear();
  for (auto& [id, p] : all) release(p, p.last, nullptr);
}

}  // namespace bd
