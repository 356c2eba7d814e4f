#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/ui_layout.h"
#include "platform/input.h"
#include "platform/widgets.h"

namespace bd {

namespace {

glm::vec2 centre(const UiNode& n) { return (n.min + n.max) * 0.5f; }

bool visible(const UiNode& n) {
  const glm::vec2 c = centre(n);
  return c.x >= n.clip.x && c.x <= n.clip.z && c.y >= n.clip.y && c.y <= n.clip.w;
}

// Rows closer than this read as one row.
constexpr float kRowTolerance = 24.0f;

bool readsBefore(const UiNode& a, const UiNode& b) {
  const glm::vec2 ca = centre(a), cb = centre(b);
  if (std::abs(ca.y - cb.y) > kRowTolerance) return ca.y > cb.y;
  return ca.x < cb.x;
}

// Clicks a focused widget as a pointer's click would; whether it did.
bool press(const UiNode& n) {
  if (n.button && n.button->interactable) {
    n.button->click();
    return true;
  }
  if (n.toggle) {
    n.toggle->set(!n.toggle->isOn, true);
    return true;
  }
  return false;
}

}  // namespace

std::vector<int> focusableNodes(const UiLayout& layout) {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(layout.nodes.size()); ++i) {
    const UiNode& n = layout.nodes[i];
    if (!layout.inside(i, layout.blocker) || !visible(n)) continue;
    const bool button = n.button && n.button->interactable && n.button->focusable &&
                        (!n.button->onClick.empty() || !n.button->listeners.empty());
    if (button || n.toggle) out.push_back(i);
  }
  return out;
}

int focusNeighbour(const UiLayout& layout, const std::vector<int>& candidates, int from, glm::vec2 dir) {
  if (from < 0) return -1;
  const UiNode& origin = layout.nodes[from];
  const glm::vec2 start = centre(origin);
  const glm::vec2 across(std::abs(dir.y), std::abs(dir.x));
  // The span of the origin across the direction: widgets it meets going
  // straight on (the same row, the same column) come before any off to a side.
  const float lo = glm::dot(origin.min, across), hi = glm::dot(origin.max, across);
  const float reach = 0.25f * std::abs(glm::dot(origin.max - origin.min, dir));
  int best = -1;
  bool bestInBeam = false;
  float bestScore = std::numeric_limits<float>::max();
  for (int c : candidates) {
    if (c == from) continue;
    const UiNode& n = layout.nodes[c];
    const glm::vec2 v = centre(n) - start;
    const float along = glm::dot(v, dir);
    // Ahead means clearly past the origin's middle, not a few units lower on the same row.
    if (along <= std::max(1.0f, reach)) continue;
    const bool inBeam = glm::dot(n.max, across) > lo && glm::dot(n.min, across) < hi;
    // Off the line counts double: the widget straight ahead beats a nearer one aside.
    const float score = inBeam ? along : along + 2.0f * std::abs(v.x * dir.y - v.y * dir.x);
    if ((inBeam && !bestInBeam) || (inBeam == bestInBeam && score < bestScore)) {
      bestScore = score;
      bestInBeam = inBeam;
      best = c;
    }
  }
  return best;
}

int focusNext(const UiLayout& layout, const std::vector<int>& candidates, int from) {
  if (candidates.empty()) return -1;
  std::vector<int> order = candidates;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return readsBefore(layout.nodes[a], layout.nodes[b]); });
  auto at = std::find(order.begin(), order.end(), from);
  if (at == order.end() || ++at == order.end()) return order.front();
  return *at;
}

int FocusNavigator::focusedNode(const UiLayout& layout) const {
  Object* o = focused_.get();
  return o ? layout.find(o) : -1;
}

void FocusNavigator::reset() {
  focused_ = ObjRef();
  hadPlace_ = false;
  given_.clear();
  seen_.clear();
}

int FocusNavigator::defaultNode(const UiLayout& layout, const std::vector<int>& candidates) const {
  // The panel's first widget, or when that cannot hold the focus (a page of
  // cards that scrolls) the first one inside it that can.
  auto isCandidate = [&](const Object* o) {
    const int n = o ? layout.find(o) : -1;
    if (n < 0) return -1;
    std::vector<int> inside;
    for (int c : candidates) {
      if (c == n) return c;
      if (layout.inside(c, n)) inside.push_back(c);
    }
    return inside.empty() ? -1 : focusNext(layout, inside, -1);
  };
  // The nearest panel that names where its focus starts: the blocking one, or the last drawn inside it.
  const int first = std::max(layout.blocker, 0);
  const int last = layout.blocker >= 0 ? layout.nodes[layout.blocker].end : static_cast<int>(layout.nodes.size());
  for (int i = last - 1; i >= first; --i) {
    const UiNode& n = layout.nodes[i];
    if (!n.panel || (n.panel->blocking && i != layout.blocker)) continue;
    if (int c = isCandidate(n.panel->first.get()); c >= 0) return c;
    for (const ObjRef& r : n.panel->orElse) {
      if (int c = isCandidate(r.get()); c >= 0) return c;
    }
  }
  return focusNext(layout, candidates, -1);
}

void FocusNavigator::follow(const UiLayout& layout, const std::vector<int>& candidates) {
  // Panels and focus takers that went give back the focus they took.
  while (!given_.empty() && layout.find(given_.back().owner.get()) < 0) {
    focused_ = given_.back().before;
    given_.pop_back();
  }
  // A panel that opened takes the focus to its first widget.
  if (layout.blocker >= 0) {
    Object* panel = layout.nodes[layout.blocker].object;
    const bool known = std::any_of(given_.begin(), given_.end(), [&](const Given& g) { return g.owner.get() == panel; });
    if (!known) {
      given_.push_back(Given{ObjRef(panel), focused_});
      focused_ = ObjRef();
    }
  }
  // A widget that takes the focus takes it as it shows.
  std::vector<ObjRef> now;
  for (int c : candidates) {
    Object* o = layout.nodes[c].object;
    now.emplace_back(o);
    const Button* b = layout.nodes[c].button;
    const bool wasThere = std::any_of(seen_.begin(), seen_.end(), [&](const ObjRef& r) { return r.get() == o; });
    if (b && b->takesFocus && !wasThere && focused_.get() != o) {
      given_.push_back(Given{ObjRef(o), focused_});
      focused_ = ObjRef(o);
    }
  }
  seen_ = std::move(now);
  const int at = focusedNode(layout);
  if (at < 0 || std::find(candidates.begin(), candidates.end(), at) == candidates.end()) {
    // A widget that went and left another in its place (music on, music off)
    // leaves the focus to it; else the focus starts over on the panel.
    int d = -1;
    if (focused_.get() && hadPlace_) {
      for (int c : candidates) {
        if (layout.nodes[c].contains(lastPlace_)) d = c;
      }
    }
    if (d < 0) d = defaultNode(layout, candidates);
    focused_ = d >= 0 ? ObjRef(layout.nodes[d].object) : ObjRef();
  }
}

int FocusNavigator::update(const UiLayout& layout, const Input& input) {
  const std::vector<int> candidates = focusableNodes(layout);
  follow(layout, candidates);
  int clicks = 0;
  int at = focusedNode(layout);
  if (input.keyDown(Key::Tab)) at = focusNext(layout, candidates, at);
  const std::pair<Key, glm::vec2> arrows[] = {
      {Key::Up, {0.0f, 1.0f}}, {Key::Down, {0.0f, -1.0f}}, {Key::Left, {-1.0f, 0.0f}}, {Key::Right, {1.0f, 0.0f}}};
  for (const auto& [key, dir] : arrows) {
    if (!input.keyDown(key)) continue;
    if (int next = focusNeighbour(layout, candidates, at, dir); next >= 0) at = next;
  }
  if (at >= 0) focused_ = ObjRef(layout.nodes[at].object);
  hadPlace_ = at >= 0;
  if (at >= 0) lastPlace_ = centre(layout.nodes[at]);
  // Keys of a button's own, while nothing lies over it.
  std::vector<Button*> keyed;
  for (int i = 0; i < static_cast<int>(layout.nodes.size()); ++i) {
    const UiNode& n = layout.nodes[i];
    if (n.button && !n.button->key.empty() && layout.inside(i, layout.blocker) &&
        input.keyDown(keyFromName(n.button->key))) {
      keyed.push_back(n.button);
    }
  }
  if (at >= 0 && (input.keyDown(Key::Enter) || input.keyDown(Key::Space)) && press(layout.nodes[at])) ++clicks;
  for (Button* b : keyed) {
    if (!b->interactable) continue;
    b->click();
    ++clicks;
  }
  return clicks;
}

}  // namespace bd
