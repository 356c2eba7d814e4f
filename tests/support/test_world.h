#pragma once
// A small engine for unit tests: in-memory preferences, a log that keeps its
// lines, the desktop host (or a simulated phone), and helpers to build
// objects from scene JSON and to step frames.
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "engine/core/scene_loader.h"

namespace bd::test {

class TestWorld {
 public:
  // physics: the backend the engine steps (null: the engine's built-in one).
  explicit TestWorld(std::unique_ptr<Host> host = makeDesktopHost(), std::unique_ptr<PhysicsWorld> physics = nullptr)
      : host_(std::move(host)), resources_(BINDAY_ASSET_DIR), random_(7), physics_(std::move(physics)) {
    log_.setQuiet(true);
    EngineServices s;
    s.prefs = &prefs_;
    s.log = &log_;
    s.host = host_.get();
    s.random = &random_;
    s.resources = &resources_;
    s.physics = physics_.get();
    engine_ = std::make_unique<Engine>(s);
  }

  Engine& engine() { return *engine_; }
  PrefStore& prefs() { return prefs_; }
  DevLog& log() { return log_; }
  Host& host() { return *host_; }
  Random& random() { return random_; }

  // Builds objects from scene JSON ({"objects": [...]}); awake runs at once.
  void load(const std::string& sceneJson) {
    engine_->buildFromText(sceneJson, "test scene");
  }
  // An active object by name, or the first object of that name at all.
  Object* object(const std::string& name) {
    if (Object* o = engine_->find(name)) return o;
    for (Object* o : engine_->allObjects()) {
      if (o->name() == name) return o;
    }
    return nullptr;
  }
  template <class T>
  T* component(const std::string& objectName) {
    Object* o = object(objectName);
    return o ? o->get<T>() : nullptr;
  }

  // Runs frames of dt seconds (1/60 by default).
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine_->frame(dt);
  }
  // Runs frames until seconds of unscaled time have passed (rounded up).
  void seconds(double s, double dt = 1.0 / 60.0) {
    int n = static_cast<int>(s / dt + 0.999999);
    frames(n, dt);
  }
  bool logged(const std::string& line) const { return log_.contains(line); }

 private:
  std::unique_ptr<Host> host_;
  PrefStore prefs_;
  DevLog log_;
  Resources resources_;
  Random random_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace bd::test
