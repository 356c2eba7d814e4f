#include "level/mini_map.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "level/look_at_behaviour.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/widgets.h"
#include "traffic/road_graph.h"

namespace bd {

void MiniMap::describe(ClassBuilder<MiniMap>& c) {
  c.field("guide", &MiniMap::guide);
  c.field("truck", &MiniMap::truck);
  c.field("roads", &MiniMap::roads);
  c.field("border", &MiniMap::border);
  c.field("roadColor", &MiniMap::roadColor);
  c.field("truckColor", &MiniMap::truckColor);
  c.field("targetColor", &MiniMap::targetColor);
  c.field("truckIcon", &MiniMap::truckIcon);
}
BD_REGISTER(MiniMap)

namespace {
constexpr float kDot = 12.0f;   // interface units across
constexpr float kIcon = 28.0f;  // the truck's picture, across
// The town is drawn inset by half the truck's picture, so that the truck and
// the goal's dot stay inside the panel at the town's very edge (the depot
// lies on its north side).
constexpr float kInset = kIcon * 0.5f;
}

glm::vec2 MiniMap::size() const {
  const auto* rect = object().get<RectTransform>();
  return rect ? rect->sizeDelta : glm::vec2(100.0f);
}

glm::vec2 MiniMap::drawnSize() const { return glm::max(size() - 2.0f * kInset, glm::vec2(0.0f)); }

glm::vec2 MiniMap::onMap(glm::vec3 world) const {
  const glm::vec2 ground(world.x, world.z);
  const glm::vec2 share = glm::clamp((ground - lo_) / glm::max(hi_ - lo_, glm::vec2(1e-3f)), 0.0f, 1.0f);
  return glm::vec2(kInset) + share * drawnSize();
}

Object* MiniMap::addRect(const std::string& name, glm::vec2 at, glm::vec2 size, glm::vec4 color, float radius) {
  Object* o = engine().createObject(name, &object());
  auto* rect = o->addComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
  rect->anchoredPosition = at;
  rect->sizeDelta = size;
  auto* image = o->addComponent<Image>();
  image->color = color;
  image->radius = radius;
  return o;
}

void MiniMap::start() {
  std::optional<std::string> text = resources().loadText(roads);
  RoadGraph graph;
  try {
    if (text) graph = RoadGraph::parse(*text);
  } catch (const std::exception& e) {  // a RoadGraphError, or a value of the wrong type
    log().write("minimap: " + roads + ": " + e.what());
  }
  if (!text) log().write("minimap: " + roads + " is missing");
  if (graph.nodes().empty()) return;
  lo_ = hi_ = glm::vec2(graph.nodes().front().position.x, graph.nodes().front().position.z);
  for (const RoadNode& n : graph.nodes()) {
    lo_ = glm::min(lo_, glm::vec2(n.position.x, n.position.z));
    hi_ = glm::max(hi_, glm::vec2(n.position.x, n.position.z));
  }
  lo_ -= border;
  hi_ += border;
  const glm::vec2 scale = drawnSize() / (hi_ - lo_);
  // Roads run north-south or east-west: each is one rectangle along its edge.
  for (const RoadEdge& e : graph.edges()) {
    const glm::vec2 a = onMap(graph.nodes()[e.from].position), b = onMap(graph.nodes()[e.to].position);
    const float width = std::max(2.0f, e.lanes * e.laneWidth * std::min(scale.x, scale.y));
    const glm::vec2 extent = glm::abs(b - a) + glm::vec2(width);
    addRect("Road", 0.5f * (a + b), extent, roadColor, 0.0f);
  }
  targetDot_ = addRect("Target", glm::vec2(0.0f), glm::vec2(kDot * 1.3f), targetColor, kDot * 0.65f);
  if (truckIcon.empty()) {
    truckDot_ = addRect("Truck", glm::vec2(0.0f), glm::vec2(kDot), truckColor, kDot * 0.5f);
  } else {
    truckDot_ = addRect("Truck", glm::vec2(0.0f), glm::vec2(kIcon), truckColor, 0.0f);
    truckDot_->get<Image>()->sprite = resources().loadSprite(truckIcon);
  }
  targetDot_->setActive(false);
}

void MiniMap::lateUpdate() {
  if (truckDot_ && truck) {
    truckDot_->get<RectTransform>()->anchoredPosition = onMap(truck->transform().position());
    // The map's x is the town's, its y the town's z: the heading's angle from
    // the map's +x, counter-clockwise.
    const glm::vec3 ahead = truck->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const float turn = std::atan2(ahead.z, ahead.x);
    truckDot_->transform().setLocalRotation(glm::angleAxis(turn, glm::vec3(0.0f, 0.0f, 1.0f)));
  }
  if (!targetDot_) return;
  const auto* pointer = guide ? guide->get<LookAtBehaviour>() : nullptr;
  const ObjRef target = pointer ? pointer->currentTarget() : ObjRef();
  targetDot_->setActive(static_cast<bool>(target));
  if (target) targetDot_->get<RectTransform>()->anchoredPosition = onMap(target->transform().position());
}

}  // namespace bd
