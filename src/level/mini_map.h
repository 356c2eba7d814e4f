#pragma once
// The small map in a corner of the driving screen: the town's roads drawn from
// the road graph, north up, the truck (a dot, or a picture turned the way it
// heads) and a dot for the current goal.
// The goal is the guide's (the same markers turn the arrow), so the map never
// points elsewhere; with no goal its dot is hidden.
#include <string>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class MiniMap : public Component {
  BD_COMPONENT(MiniMap)
 public:
  static void describe(ClassBuilder<MiniMap>& c);
  void start() override;
  void lateUpdate() override;

  // The object with the guide (its LookAtBehaviour), and the truck.
  ObjRef guide;
  ObjRef truck;
  // The road graph's table, under the assets.
  std::string roads = "tables/roads.json";
  // Metres of town around the outermost roads.
  float border = 12.0f;
  glm::vec4 roadColor{0.78f, 0.8f, 0.82f, 1.0f};
  glm::vec4 truckColor{0.2f, 1.0f, 0.3f, 1.0f};
  glm::vec4 targetColor{1.0f, 0.85f, 0.25f, 1.0f};
  // A picture for the truck that points along the picture's +x, under the
  // assets; empty: a plain dot.
  std::string truckIcon;

  // Where a point of the town lies on the map, in interface units from its
  // bottom left corner.
  glm::vec2 onMap(glm::vec3 world) const;

 private:
  Object* addRect(const std::string& name, glm::vec2 at, glm::vec2 size, glm::vec4 color, float radius);
  glm::vec2 size() const;
  glm::vec2 drawnSize() const;  // the panel less the inset the town is drawn within
  glm::vec2 lo_{0.0f}, hi_{1.0f};  // the town's corners on the ground (x, z)
  ObjRef truckDot_, targetDot_;
};

}  // namespace bd
