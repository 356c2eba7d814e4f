// The gameplay scene as the game plays it, headless: how many seconds of a
// level the simulation runs per second of wall time with the bot driving
// (physics, traffic, pedestrians and the rules; nothing drawn), and what one
// physics step of the real town costs with every car and pedestrian out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "traffic/pedestrian.h"
#include "traffic/traffic_car.h"

namespace bd {
namespace {

constexpr double kStep = 1.0 / 60.0;

AppSetup quietSetup() {
  AppSetup s;
  s.assetRoot = BINDAY_ASSET_DIR;
  s.quiet = true;  // no data directory: the save stays in memory
  return s;
}

// Plays level `level` with the bot from the launch to its end; the simulated seconds.
double playLevel(int level) {
  GameApp app(quietSetup());
  app.prefs().setInt("levels", level);
  app.prefs().setInt("load", 1);
  app.launch();
  AutoDriver* bot = AutoDriver::attach(app.engine());
  bot->report = [](const std::string&) {};
  long frames = 0;
  while (bot->outcome == AutoDriver::Outcome::Playing && frames < 60L * 600 && app.frame(kStep)) ++frames;
  return static_cast<double>(frames) * kStep;
}

void BM_LevelSimulatedSecondsPerWallSecond(benchmark::State& state) {
  double simulated = 0.0;
  for (auto _ : state) simulated += playLevel(static_cast<int>(state.range(0)));
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.SetLabel("goal: at least 1000 simulated seconds per wall second");
}
BENCHMARK(BM_LevelSimulatedSecondsPerWallSecond)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

double p99(const std::vector<double>& v) {
  std::vector<double> sorted(v);
  std::sort(sorted.begin(), sorted.end());
  size_t index = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(sorted.size()))) - 1;
  return sorted[std::min(index, sorted.size() - 1)];
}

// The gameplay scene of level 5 a few seconds in, with every traffic car and
// pedestrian switched on.
GameApp& busyLevel() {
  static GameApp* app = [] {
    auto* a = new GameApp(quietSetup());
    a->prefs().setInt("levels", 5);
    a->prefs().setInt("load", 1);
    a->launch();
    AutoDriver::attach(a->engine())->report = [](const std::string&) {};
    for (int i = 0; i < 60 * 14; ++i) a->frame(kStep);  // loading screen, then driving
    for (waypoints* car : a->engine().findAll<waypoints>()) car->object().setActive(true);
    for (waypointstraffic* p : a->engine().findAll<waypointstraffic>()) p->object().setActive(true);
    return a;
  }();
  return *app;
}

void BM_PhysicsStepGameplayTown(benchmark::State& state) {
  GameApp& app = busyLevel();
  Engine& engine = app.engine();
  for (auto _ : state) engine.physics().step(engine, static_cast<float>(kStep));
  state.counters["cars"] = static_cast<double>(engine.findAll<waypoints>().size());
  state.counters["pedestrians"] = static_cast<double>(engine.findAll<waypointstraffic>().size());
  state.SetLabel("goal: median and p99 under 500 us");
}
BENCHMARK(BM_PhysicsStepGameplayTown)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(2000)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", p99);

}  // namespace
}  // namespace bd
