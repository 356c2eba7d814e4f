/*
 * Decides on each late update whether the dashboard arrow is drawn, and turns it toward the
 * guide's target. lateUpdate takes the target from the guide, and wanted() checks that the cab
 * view is the picture on screen. The answer goes to the meshes' visible flags and not to the
 * objects' active state, so this component keeps running and can bring the arrow back.
 */
#include "level/cab_guide_arrow.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "level/look_at_behaviour.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/vehicle.h"

namespace bd {

void CabGuideArrow::describe(ClassBuilder<CabGuideArrow>& c) {
  c.field("guide", &CabGuideArrow::guide);
  c.field("cameras", &CabGuideArrow::cameras);
  c.field("view", &CabGuideArrow::view);
  c.field("tilt", &CabGuideArrow::tilt);
  c.field("shown", &CabGuideArrow::shown);
  c.field("heading", &CabGuideArrow::heading);
}
BD_REGISTER(CabGuideArrow)

namespace {

void drawAll(Object& o, bool drawn) {
  if (auto* r = o.get<MeshRenderer>()) r->visible = drawn;
  for (Object* child : o.children()) drawAll(*child, drawn);
}

}  // namespace

bool CabGuideArrow::wanted() const {
  const CameraManager* manager = cameras ? cameras->get<CameraManager>() : nullptr;
  if (!manager || !manager->isActiveAndEnabled() || manager->views.empty()) return false;
  const int current = manager->currentView;
  // The index is checked against the list before it is used, so a view number out of range just
  // hides the arrow.
  if (current < 0 || current >= static_cast<int>(manager->views.size()) || manager->views[current] != view) return false;
  // A film's camera (or any other) drawn over the driving camera hides the cab.
  const Camera* driving = manager->driveCamera ? manager->driveCamera->get<Camera>() : nullptr;
  if (!driving || !driving->isActiveAndEnabled()) return false;
  for (const Component* c : engine().componentsOf(Camera::staticClass())) {
    const auto* cam = static_cast<const Camera*>(c);
    // Only a camera with no target texture and a strictly greater depth counts as drawn over the
    // cab; one that renders to a texture, or has equal depth, does not.
    if (cam != driving && cam->isActiveAndEnabled() && cam->targetTexture.empty() && cam->depth > driving->depth) {
      return false;
    }
  }
  return true;
}

void CabGuideArrow::lateUpdate() {
  const LookAtBehaviour* look = guide ? guide->get<LookAtBehaviour>() : nullptr;
  const ObjRef goal = look && look->isActiveAndEnabled() ? look->currentTarget() : ObjRef();
  const bool show = goal && wanted();
  if (show) {
    // The turn is the truck's own: the dial sits in the cab, whose frame is the parent's.
    const Transform& t = transform();
    // Without a parent the world's axes stand in for the cab's.
    const Object* cab = object().parent();
    const glm::vec3 forward = cab ? cab->transform().forward() : glm::vec3(0, 0, 1);
    const glm::vec3 right = cab ? cab->transform().right() : glm::vec3(1, 0, 0);
    const glm::vec3 to = goal->transform().position() - t.position();
    // Projecting onto the cab's two axes drops the height difference. A goal 10 ahead and 10 to
    // the right then gives a heading of 45 degrees, one 10 to the left -90.
    const float ahead = glm::dot(to, forward), across = glm::dot(to, right);
    // A goal straight under the dial gives no direction: the arrow keeps its last.
    if (ahead * ahead + across * across > 1e-4f) heading = glm::degrees(std::atan2(across, ahead));
    const glm::quat lean = glm::angleAxis(glm::radians(-tilt), glm::vec3(1, 0, 0));
    const glm::quat turn = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
    // The turn is applied first, about the dial's own upright axis, and the lean then tips the
    // whole dial. In the other order the lean would swing round with the heading.
    object().transform().setLocalRotation(lean * turn);
  }
  drawAll(object(), show);
  shown = show;
}

}  // namespace bd
