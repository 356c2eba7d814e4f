// Rays through the physics, on the built-in backend and on Bullet alike: what
// stands still stops them, everything else lets them through.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/bullet/physics_bullet.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace bd {
namespace {

// A wall across the ray at z = 10 (9.5 to 10.5), with, before it, a zone
// (trigger), a body and a walker's capsule, all across the ray as well.
constexpr const char* kScene = R"({"objects":[
  {"name":"Wall","position":[0,2,10],"components":{"Collider":{"size":[10,4,1]}}},
  {"name":"Zone","position":[0,2,4],"components":{"Collider":{"size":[10,4,1],"isTrigger":true}}},
  {"name":"Car","position":[0,2,6],"components":{"Rigidbody":{"isKinematic":true},"Collider":{"size":[10,4,1]}}},
  {"name":"Walker","position":[0,1,7],"components":{"CharacterController":{"radius":0.5,"height":2}}}]})";

class RayWorld {
 public:
  explicit RayWorld(bool bullet) : resources_(BINDAY_ASSET_DIR), host_(makeDesktopHost()) {
    log_.setQuiet(true);
    if (bullet) bullet_ = std::make_unique<BulletPhysics>();
    engine_ = std::make_unique<Engine>(EngineServices{&prefs_, &log_, host_.get(), &random_, &resources_, bullet_.get()});
    engine_->buildFromText(kScene, "test scene");
    engine_->frame(1.0 / 60.0);  // the backend builds its world on its first step
  }
  std::optional<RayHit> cast(glm::vec3 from, glm::vec3 to) { return engine_->physics().castRay(*engine_, from, to); }
  Engine& engine() { return *engine_; }

 private:
  PrefStore prefs_;
  DevLog log_;
  Resources resources_;
  Random random_{7};
  std::unique_ptr<Host> host_;
  std::unique_ptr<BulletPhysics> bullet_;
  std::unique_ptr<Engine> engine_;
};

class RayCast : public ::testing::TestWithParam<bool> {};

TEST_P(RayCast, TheWallStopsItAndTheZoneTheBodyAndTheWalkerDoNot) {
  RayWorld w(GetParam());
  auto hit = w.cast({0, 2, 0}, {0, 2, 20});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->fraction, 9.5f / 20.0f, 0.01f);
  EXPECT_NEAR(hit->point.z, 9.5f, 0.05f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  // From the far side it meets the wall's other face.
  hit = w.cast({0, 2, 20}, {0, 2, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.z, 10.5f, 0.05f);
  EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
}

TEST_P(RayCast, ShortOfTheWallOrPastItOrStartingInsideMeetsNothing) {
  RayWorld w(GetParam());
  EXPECT_FALSE(w.cast({0, 2, 0}, {0, 2, 9}));
  EXPECT_FALSE(w.cast({0, 6, 0}, {0, 6, 20}));  // over the top
  EXPECT_FALSE(w.cast({0, 2, 10}, {0, 2, 20}));
  EXPECT_FALSE(w.cast({0, 2, 0}, {0, 2, 0}));
}

TEST_P(RayCast, AWallSwitchedOffLetsItThrough) {
  RayWorld w(GetParam());
  w.engine().find("Wall")->setActive(false);
  w.engine().frame(1.0 / 60.0);
  EXPECT_FALSE(w.cast({0, 2, 0}, {0, 2, 20}));
}

INSTANTIATE_TEST_SUITE_P(Backends, RayCast, ::testing::Values(false, true),
                         [](const auto& tested) { return tested.param ? "Bullet" : "Basic"; });

}  // namespace
}  // namespace bd
