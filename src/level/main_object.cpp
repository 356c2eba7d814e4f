#include "level/main_object.h"

#include "platform/engine.h"

namespace bd {

BD_REGISTER(Main_Object)

void Main_Object::update() {
  Object* marker = engine().find("break");
  if (!marker) return;
  // Looked up every frame: either object may come and go with the scene.
  Object* race = engine().find("Race");
  if (!race) return;
  glm::vec3 p = marker->transform().position();
  marker->transform().setPosition({race->transform().position().x, p.y, 0.0f});
}

}  // namespace bd
