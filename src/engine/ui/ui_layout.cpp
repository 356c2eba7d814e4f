#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/widgets.h"

namespace bd {

namespace {

// What kind of widget a component is. Every component of one class is of one
// C++ type, so a layout asks the type system once per class, not once per
// widget and kind.
using WidgetKind = unsigned;
constexpr WidgetKind kRect = 1, kImage = 2, kText = 4, kButton = 8, kToggle = 16, kScroll = 32, kPanel = 64;

class WidgetKinds {
 public:
  unsigned of(const Component& c) {
    auto [it, added] = kinds_.try_emplace(&c.classInfo(), 0u);
    if (added) {
      Component* p = const_cast<Component*>(&c);
      const auto is = [&](auto* typed, WidgetKind kind) { return typed ? kind : 0u; };
      it->second = is(dynamic_cast<RectTransform*>(p), kRect) | is(dynamic_cast<Image*>(p), kImage) |
                   is(dynamic_cast<Text*>(p), kText) | is(dynamic_cast<Button*>(p), kButton) |
                   is(dynamic_cast<Toggle*>(p), kToggle) | is(dynamic_cast<ScrollView*>(p), kScroll) |
                   is(dynamic_cast<UiPanel*>(p), kPanel);
    }
    return it->second;
  }
  // The object's rectangle, if it has one.
  RectTransform* rect(const Object& o) {
    for (const auto& c : o.components()) {
      if (of(*c) & kRect) return static_cast<RectTransform*>(c.get());
    }
    return nullptr;
  }
  // The object's first widget of each kind (as Object::get finds them), kept
  // only if enabled; and whether anything enabled on it takes presses.
  void fill(const Object& o, UiNode& node) {
    unsigned seen = 0;
    for (const auto& c : o.components()) {
      const unsigned kind = of(*c) & ~seen;
      seen |= kind;
      if (!c->enabled()) continue;
      if (!c->classInfo().showsOnly) node.handlesPress = true;
      if (kind & kImage) node.image = static_cast<Image*>(c.get());
      if (kind & kText) node.text = static_cast<Text*>(c.get());
      if (kind & kButton) node.button = static_cast<Button*>(c.get());
      if (kind & kToggle) node.toggle = static_cast<Toggle*>(c.get());
      if (kind & kScroll) node.scroll = static_cast<ScrollView*>(c.get());
      if (kind & kPanel) node.panel = static_cast<UiPanel*>(c.get());
    }
  }

 private:
  std::unordered_map<const ClassInfo*, unsigned> kinds_;
};

struct Frame {
  glm::vec2 offset{0.0f};  // canvas = offset + scale * local
  glm::vec2 scale{1.0f};
  glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
  // A turned widget (its object's turn about the screen's axis) is drawn
  // turned about its pivot, what lies on it with it; only the picture turns,
  // its rectangle for presses stays upright.
  float angle = 0.0f;
  glm::vec2 turnCentre{0.0f};
};

class Builder {
 public:
  Builder(UiLayout& out, WidgetKinds& kinds) : out_(out), kinds_(kinds) {}

  void visit(Object& o, int parent, glm::vec2 parentMin, glm::vec2 parentMax, const Frame& frame) {
    if (!o.activeSelf() || o.destroyPending()) return;
    RectTransform* rt = kinds_.rect(o);
    if (!rt) {
      // A plain object: widget trees further down start canvases of their own.
      for (Object* child : o.children()) visitRoot(*child);
      return;
    }
    LocalRect r = placeRect(*rt, parentMin, parentMax);
    // The object's scale shrinks or grows it about its pivot, children with it.
    glm::vec2 k(o.transform().localScale());
    Frame mine;
    mine.scale = frame.scale * k;
    mine.offset = frame.offset + frame.scale * (r.pivot - k * r.pivot);
    mine.clip = frame.clip;
    mine.angle = frame.angle;
    mine.turnCentre = frame.turnCentre;
    const float turn = glm::roll(o.transform().localRotation());
    if (turn != 0.0f) {
      mine.angle += turn;
      mine.turnCentre = frame.offset + frame.scale * r.pivot;
    }

    UiNode node;
    node.object = &o;
    node.parent = parent;
    node.min = mine.offset + mine.scale * r.min;
    node.max = mine.offset + mine.scale * r.max;
    if (node.min.x > node.max.x) std::swap(node.min.x, node.max.x);
    if (node.min.y > node.max.y) std::swap(node.min.y, node.max.y);
    node.clip = frame.clip;
    node.scale = mine.scale.y;
    node.angle = mine.angle;
    node.turnCentre = mine.turnCentre;
    kinds_.fill(o, node);
    const int index = static_cast<int>(out_.nodes.size());
    out_.nodes.push_back(node);

    // A scroll view shows its content only inside its own rectangle.
    if (node.scroll) {
      mine.clip = glm::vec4(std::max(mine.clip.x, node.min.x), std::max(mine.clip.y, node.min.y),
                            std::min(mine.clip.z, node.max.x), std::min(mine.clip.w, node.max.y));
    }
    for (Object* child : o.children()) visit(*child, index, r.min, r.max, mine);
    out_.nodes[index].end = static_cast<int>(out_.nodes.size());
  }

  void visitRoot(Object& o) { visit(o, -1, glm::vec2(0.0f), out_.canvasSize, Frame{}); }

 private:
  UiLayout& out_;
  WidgetKinds& kinds_;
};

// The widget trees are a small part of a scene that holds a whole town: start
// from the objects with a rectangle that lie in no other one, in the order a
// walk of the whole scene would meet them (scene roots by creation, then
// children in order), rather than walking every house and kerb each frame.
std::vector<Object*> canvasRoots(const Engine& engine, WidgetKinds& kinds) {
  struct Found {
    std::vector<int> path;  // the scene root's id, then child indices down to the object
    Object* object;
  };
  std::vector<Found> found;
  for (Component* c : engine.componentsOf(RectTransform::staticClass())) {
    Object& o = c->object();
    if (!o.activeInHierarchy()) continue;
    Found f{{}, &o};
    bool shown = true;
    Object* at = &o;
    for (Object* up = o.parent(); up && shown; at = up, up = up->parent()) {
      if (kinds.rect(*up)) shown = false;  // laid out inside that one
      const auto& siblings = up->children();
      f.path.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
      shown = shown && !up->destroyPending();
    }
    if (!shown || o.destroyPending()) continue;
    f.path.push_back(at->instanceId());
    std::reverse(f.path.begin(), f.path.end());
    found.push_back(std::move(f));
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.path < b.path; });
  std::vector<Object*> out;
  out.reserve(found.size());
  for (const Found& f : found) out.push_back(f.object);
  return out;
}

}  // namespace

LocalRect placeRect(const RectTransform& rect, glm::vec2 parentMin, glm::vec2 parentMax) {
  const glm::vec2 parentSize = parentMax - parentMin;
  const glm::vec2 anchorLo = parentMin + rect.anchorMin * parentSize;
  const glm::vec2 anchorHi = parentMin + rect.anchorMax * parentSize;
  const glm::vec2 size = rect.size(parentSize);
  const glm::vec2 pivot = glm::mix(anchorLo, anchorHi, rect.pivot) + rect.placedPosition();
  const glm::vec2 min = pivot - rect.pivot * size;
  return LocalRect{min, min + size, pivot};
}

UiLayout layoutInterface(const Engine& engine, glm::ivec2 drawable) {
  UiLayout out;
  // The reference canvas always fits: a wide window gets more room at the
  // sides, a narrow or portrait one more room above and below.
  const glm::vec2 pixels = drawable.x > 0 && drawable.y > 0 ? glm::vec2(drawable)
                                                            : glm::vec2(kReferenceWidth, kReferenceHeight);
  out.pixelsPerUnit = std::min(pixels.x / kReferenceWidth, pixels.y / kReferenceHeight);
  out.canvasSize = pixels / out.pixelsPerUnit;
  // Only read: the engine hands out its clock through a non-const accessor.
  out.time = const_cast<Engine&>(engine).time().unscaledTime();
  WidgetKinds kinds;
  Builder builder(out, kinds);
  for (Object* root : canvasRoots(engine, kinds)) builder.visitRoot(*root);
  for (int i = 0; i < static_cast<int>(out.nodes.size()); ++i) {
    if (out.nodes[i].panel && out.nodes[i].panel->blocking) out.blocker = i;
  }
  return out;
}

int UiLayout::find(const Object* object) const {
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
    if (nodes[i].object == object) return i;
  }
  return -1;
}

int pickNode(const UiLayout& layout, glm::vec2 point) {
  const int first = std::max(layout.blocker, 0);
  const int last = layout.blocker >= 0 ? layout.nodes[layout.blocker].end : static_cast<int>(layout.nodes.size());
  for (int i = last - 1; i >= first; --i) {
    const UiNode& n = layout.nodes[i];
    if (((n.image && n.image->raycastTarget) || n.text) && n.contains(point)) return i;
  }
  return layout.blocker;
}

// A press inside an open panel stays in it: what holds the panel (the menu
// behind the quit dialog) is not pressed through it.
int pressTarget(const UiLayout& layout, int node) {
  for (int i = node; i >= 0 && layout.inside(i, layout.blocker); i = layout.nodes[i].parent) {
    const UiNode& n = layout.nodes[i];
    if (n.button || n.toggle || n.handlesPress) return i;
  }
  return -1;
}

int dragTarget(const UiLayout& layout, int node) {
  for (int i = node; i >= 0 && layout.inside(i, layout.blocker); i = layout.nodes[i].parent) {
    if (layout.nodes[i].scroll) return i;
  }
  return -1;
}

}  // namespace bd
