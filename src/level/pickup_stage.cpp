#include "level/pickup_stage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/object.h"

namespace bd {

namespace {

void collect(Object& o, std::vector<MeshRenderer*>& out) {
  for (const auto& c : o.components()) {
    if (&c->classInfo() == &MeshRenderer::staticClass()) out.push_back(static_cast<MeshRenderer*>(c.get()));
  }
  for (Object* child : o.children()) collect(*child, out);
}

// The turn about the vertical only: the film's truck stands upright wherever
// the player's truck leaned on its springs.
glm::quat headingOf(const Transform& t) {
  glm::vec3 f = t.forward();
  f.y = 0.0f;
  if (glm::dot(f, f) < 1e-8f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0, 1, 0));
}

Object* partNamed(Object& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (Object* child : root.children()) {
    if (Object* found = partNamed(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

std::vector<MeshRenderer*> setDrawn(Object& root, bool drawn) {
  std::vector<MeshRenderer*> all, changed;
  collect(root, all);
  for (MeshRenderer* r : all) {
    if (r->visible == drawn) continue;
    r->visible = drawn;
    changed.push_back(r);
  }
  return changed;
}

void PickupStage::describe(ClassBuilder<PickupStage>& c) {
  c.field("camera", &PickupStage::camera);
  c.field("stage", &PickupStage::stage);
  c.field("truckAt", &PickupStage::truckAt);
  c.field("truckYaw", &PickupStage::truckYaw);
  c.field("player", &PickupStage::player);
  c.field("playerBody", &PickupStage::playerBody);
  c.field("filmBody", &PickupStage::filmBody);
}
BD_REGISTER(PickupStage)

// After every update and delayed call of the frame, just before it is drawn:
// a camera switched in any of them is seen here in the same frame.
void PickupStage::lateUpdate() {
  const bool filming = camera && camera->activeInHierarchy();
  if (filming && !showing_) beginFilm();
  if (!filming && showing_) endFilm();
}

void PickupStage::onDisable() {
  if (showing_) endFilm();
}

void PickupStage::beginFilm() {
  showing_ = true;
  placeStage();
  paintFilmTruck();
  if (stage) setDrawn(*stage, true);
  if (player) hiddenPlayer_ = setDrawn(*player, false);
}

void PickupStage::endFilm() {
  showing_ = false;
  for (MeshRenderer* r : hiddenPlayer_) {
    // A renderer destroyed since the hide is gone from the scene's list.
    for (Component* c : engine().componentsOf(MeshRenderer::staticClass())) {
      if (c == r) r->visible = true;
    }
  }
  hiddenPlayer_.clear();
  if (stage) setDrawn(*stage, false);
}

void PickupStage::placeStage() {
  if (!stage || !player) return;
  Transform& st = stage->transform();
  if (!hasOriginals_) {
    hasOriginals_ = true;
    stageLocal_ = {st.localPosition(), st.localRotation()};
    if (camera) cameraLocal_ = {camera->transform().localPosition(), camera->transform().localRotation()};
  }
  // Back to the scene's place first: each film starts from the same framing.
  st.setLocalPosition(stageLocal_.position);
  st.setLocalRotation(stageLocal_.rotation);
  const glm::vec3 fromPosition = st.position();
  const glm::quat fromRotation = st.rotation();

  // The stage so placed that its film truck's starting pose is the player's.
  const Transform& pt = player->transform();
  const glm::quat heading = headingOf(pt);
  const glm::quat truckTurn = glm::angleAxis(glm::radians(truckYaw), glm::vec3(0, 1, 0));
  const glm::quat toRotation = heading * glm::inverse(truckTurn);
  const glm::vec3 toPosition = pt.position() - toRotation * truckAt;
  st.setPosition(toPosition);
  st.setRotation(toRotation);

  // The camera moves with the stage, as if it were fixed to it.
  if (!camera || camera->parent() == stage.get()) return;
  Transform& ct = camera->transform();
  ct.setLocalPosition(cameraLocal_.position);
  ct.setLocalRotation(cameraLocal_.rotation);
  const glm::quat turn = toRotation * glm::inverse(fromRotation);
  const glm::vec3 eye = toPosition + turn * (ct.position() - fromPosition);
  const glm::quat look = turn * ct.rotation();
  ct.setPosition(eye);
  ct.setRotation(look);
}

PickupStage::Spot PickupStage::filmSpot() const {
  if (!stage) return {};
  const Transform& st = stage->transform();
  glm::vec3 position = hasOriginals_ ? stageLocal_.position : st.localPosition();
  glm::quat rotation = hasOriginals_ ? stageLocal_.rotation : st.localRotation();
  if (const Object* parent = stage->parent()) {
    const Transform& pt = parent->transform();
    position = pt.position() + pt.rotation() * position;
    rotation = pt.rotation() * rotation;
  }
  const glm::quat truckTurn = glm::angleAxis(glm::radians(truckYaw), glm::vec3(0, 1, 0));
  glm::vec3 forward = rotation * truckTurn * glm::vec3(0, 0, 1);
  forward.y = 0.0f;
  return {position + rotation * truckAt,
          glm::dot(forward, forward) > 1e-8f ? glm::normalize(forward) : glm::vec3(0, 0, 1)};
}

void PickupStage::paintFilmTruck() {
  Object* body = filmBody ? filmBody.get() : (stage ? partNamed(*stage, "Body") : nullptr);
  if (!playerBody || !body) return;
  const auto* from = playerBody->get<MeshRenderer>();
  auto* to = body->get<MeshRenderer>();
  if (!from || !to || from->materials.empty()) return;
  for (size_t slot = 0; slot < to->materials.size(); ++slot) {
    const MaterialPtr& paint = from->material(std::min(slot, from->materials.size() - 1));
    if (to->materials[slot] && paint) to->materials[slot]->copyPropertiesFrom(*paint);
  }
}

}  // namespace bd
