// What the interface costs each frame before anything is drawn: the layout
// of the gameplay scene's overlay and panels at 1280x720 and the keyboard
// focus following it (InterfaceInput::navigate runs once a frame, the window
// lays out once more to draw). Goal: under 0.2 ms, a small part of the 8 ms
// a low-quality frame may take.
#include <benchmark/benchmark.h>

#include "app/game_app.h"
#include "engine/ui/interface_input.h"
#include "platform/engine.h"
#include "platform/scenes.h"

namespace bd {
namespace {

// The gameplay scene of level 3, its steering choice open.
struct Gameplay {
  GameApp app{setup()};
  Gameplay() {
    chooseLevel(app.prefs(), 3);
    app.prefs().setInt("load", 1);
    app.launch();
    for (int i = 0; i < 60 * 20 && app.engine().scenes().activeName() != "gameplay"; ++i) app.frame(1.0 / 60);
    for (int i = 0; i < 3; ++i) app.frame(1.0 / 60);
    app.ui().setScreen({1280, 720});
  }
  static AppSetup setup() {
    AppSetup s;
    s.assetRoot = BINDAY_ASSET_DIR;
    s.quiet = true;
    return s;
  }
};

void BM_InterfaceLayoutGameplay(benchmark::State& state) {
  Gameplay g;
  for (auto _ : state) {
    UiLayout l = g.app.ui().layout(g.app.engine());
    benchmark::DoNotOptimize(l.nodes.data());
  }
}
BENCHMARK(BM_InterfaceLayoutGameplay)->Unit(benchmark::kMicrosecond);

void BM_InterfaceNavigateAndLayoutGameplay(benchmark::State& state) {
  Gameplay g;
  GameApp& app = g.app;
  for (auto _ : state) {
    app.ui().navigate(app.engine());
    UiLayout drawn = app.ui().layout(app.engine());
    benchmark::DoNotOptimize(drawn.nodes.data());
  }
  state.SetLabel("goal: under 200 us");
}
BENCHMARK(BM_InterfaceNavigateAndLayoutGameplay)->Unit(benchmark::kMicrosecond);


}  // namespace
}  // namespace bd
