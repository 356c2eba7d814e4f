#include "core/health.h"

#include "core/constant.h"
#include "core/keys.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scenes.h"

namespace bd {

namespace {
constexpr double kAdvisorySeconds = 3.0;

void initializeOnLaunch(Engine& engine) { Health::Initialize(engine); }
}  // namespace

void Health::describe(ClassBuilder<Health>& c) {
  c.field("health", &Health::health);
  c.op("DownHealth", &Health::DownHealth);
}

void Health::Initialize(Engine& engine) {
  if (engine.scenes().activeName() != "health") engine.scenes().load("health");
}

void Health::start() {
  // The bridge is asked again for every comparison: on the device each ask
  // is a fresh call to the host.
  Constant& bridge = Constant::bridge();
  if (bridge.getChannel() == "none" || bridge.getChannel() == "overseas" || bridge.getChannel() == "hwedu") {
    health->setActive(false);
    DownHealth();
  } else {
    health->setActive(true);
    invoke(&Health::DownHealth, kAdvisorySeconds);
  }
  // Written at every launch, over any language chosen in an earlier run; the
  // load asked for above only happens once this frame is over.
  prefs().setString(keys::kLang, bridge.getChannel() == "overseas" ? "en" : "zh");
}

void Health::DownHealth() { scenes().load("Loading"); }

BD_REGISTER(Health)
BD_AFTER_FIRST_SCENE_LOAD(initializeOnLaunch)

}  // namespace bd
