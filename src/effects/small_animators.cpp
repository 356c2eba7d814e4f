/*
 * Runs three independent per-frame animations and keeps one shared holder of truck materials. The
 * spinner and the scroller scale their rates by the frame time, and the sign asks
 * currentScreenCamera each frame, so it follows a camera switch. The holder is reached through a
 * static pointer that start() sets and Instance() fills when it is null.
 */
#include "effects/small_animators.h"

#include <memory>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/time.h"

namespace bd {

void RotateBehaviour::describe(ClassBuilder<RotateBehaviour>& c) {
  c.field("RotationAmount", &RotateBehaviour::RotationAmount);
}

void RotateBehaviour::update() { transform().rotateLocal(RotationAmount * time().deltaTime()); }

BD_REGISTER(RotateBehaviour)

void ScrollBehaviour::describe(ClassBuilder<ScrollBehaviour>& c) {
  c.field("materialIndex", &ScrollBehaviour::materialIndex);
  c.field("uvAnimationRate", &ScrollBehaviour::uvAnimationRate);
  c.field("textureName", &ScrollBehaviour::textureName);
}

void ScrollBehaviour::lateUpdate() {
  // Adds up even while the renderer is hidden, so the texture reappears where it would have been
  // by then.
  uvOffset += uvAnimationRate * time().deltaTime();
  auto* renderer = object().get<MeshRenderer>();
  // A negative index must be turned away before the cast to size_t, which would make it huge.
  if (!renderer || !renderer->enabled() || !renderer->visible || materialIndex < 0) return;
  if (const MaterialPtr& m = renderer->material(static_cast<size_t>(materialIndex))) {
    m->setTextureOffset(textureName, uvOffset);
  }
}

BD_REGISTER(ScrollBehaviour)

Camera* currentScreenCamera(const Engine& engine) {
  Camera* best = nullptr;
  // By class, not by a search of every object: each sign asks every frame.
  for (Component* c : engine.componentsOf(Camera::staticClass())) {
    auto* cam = static_cast<Camera*>(c);
    if (!cam->isActiveAndEnabled() || !cam->targetTexture.empty()) continue;
    if (!best || cam->depth > best->depth) best = cam;
  }
  return best;
}

void LookAtCameraBehaviour::describe(ClassBuilder<LookAtCameraBehaviour>&) {}

void LookAtCameraBehaviour::update() {
  Camera* cam = currentScreenCamera(engine());
  if (!cam) return;
  const glm::vec3 c = cam->object().transform().position();
  // Aiming at the object's own height keeps the direction level, so a camera above or below does
  // not tilt it.
  transform().lookAt(glm::vec3(c.x, transform().position().y, c.z));
}

BD_REGISTER(LookAtCameraBehaviour)

animatiotrucktexture* animatiotrucktexture::instance = nullptr;

namespace {
// The holder made when nobody registered one; it belongs to no object.
std::unique_ptr<animatiotrucktexture>& detachedHolder() {
  static std::unique_ptr<animatiotrucktexture> holder;
  return holder;
}
}  // namespace

void animatiotrucktexture::describe(ClassBuilder<animatiotrucktexture>& c) {
  c.field("materials", &animatiotrucktexture::materials);
  c.field("truckBody", &animatiotrucktexture::truckBody);
  c.op("Animationtruck", &animatiotrucktexture::Animationtruck);
}

animatiotrucktexture::~animatiotrucktexture() {
  // Another holder may have started later and taken the pointer over; destroying this one must not
  // unregister it.
  if (instance == this) instance = nullptr;
}

void animatiotrucktexture::start() {
  instance = this;
  // The hook captures nothing, so it does not need this component to be alive when it runs.
  engine().addShutdownHook([] {
    instance = nullptr;
    detachedHolder().reset();
  });
}

animatiotrucktexture* animatiotrucktexture::Instance() {
  if (!instance) {
    detachedHolder() = std::make_unique<animatiotrucktexture>();
    instance = detachedHolder().get();
  }
  return instance;
}

BD_REGISTER(animatiotrucktexture)

}  // namespace bd
