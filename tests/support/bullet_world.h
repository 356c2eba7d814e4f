#pragma once
// A test engine on the Bullet backend, for tests that need real collisions:
// walls that stop walkers, wheels on the ground, trigger boxes.
#include <memory>
#include <string>

#include "engine/physics/bullet/physics_bullet.h"
#include "support/test_world.h"

namespace bd::test {

class BulletWorld : public TestWorld {
 public:
  BulletWorld() : TestWorld(makeDesktopHost(), std::make_unique<BulletPhysics>()) {}
  BulletPhysics& bullet() { return static_cast<BulletPhysics&>(engine().physics()); }
  // Builds the objects of a scene from a JSON list's contents.
  void loadObjects(const std::string& objects) { load(R"({"objects":[)" + objects + "]}"); }
};

}  // namespace bd::test
