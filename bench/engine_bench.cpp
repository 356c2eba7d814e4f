// The engine's own cost per frame, with components that do nothing.
#include <benchmark/benchmark.h>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace bd {

// A component with every per-frame hook, each empty.
class BenchIdle : public Component {
  BD_COMPONENT(BenchIdle)
 public:
  static void describe(ClassBuilder<BenchIdle>&) {}
  void update() override {}
  void lateUpdate() override {}
  void fixedUpdate() override {}
};
BD_REGISTER(BenchIdle)

namespace {

void BM_EngineFrame1000Idle(benchmark::State& state) {
  PrefStore prefs;
  DevLog log;
  log.setQuiet(true);
  auto host = makeDesktopHost();
  Random random(1);
  Resources resources(BINDAY_ASSET_DIR);
  EngineServices services{&prefs, &log, host.get(), &random, &resources, nullptr};
  Engine engine(services);
  Object* root = engine.createObject("root");
  for (int i = 0; i < 1000; ++i) {
    engine.createObject("idle", root)->addComponent<BenchIdle>();
  }
  engine.frame(1.0 / 60.0);  // starts every component
  for (auto _ : state) engine.frame(1.0 / 60.0);
  state.SetLabel("goal: under 20 us per frame");
}
BENCHMARK(BM_EngineFrame1000Idle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd
