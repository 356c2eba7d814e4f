// The gameplay scene as the game plays it, headless: how many seconds of a
// level the simulation runs per second of wall time with the bot driving
// (physics, traffic, pedestrians and the rules; nothing drawn), and what one
// physics step of the real town costs with every car and pedestrian out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "level/level_manager.h"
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

struct LevelRun {
  double simulated = 0.0;  // seconds of the level played, from its first frame to its end
  double playWall = 0.0;   // wall seconds those took
  double startWall = 0.0;  // wall seconds from the launch to the level's first frame (boot, loading screen, scene load)
  double startSimulated = 0.0;
};

// Plays level `level` with the bot from the launch to its end.
LevelRun playLevel(int level) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point launched = Clock::now();
  GameApp app(quietSetup());
  chooseLevel(app.prefs(), level);
  app.prefs().setInt("load", 1);
  app.launch();
  AutoDriver* bot = AutoDriver::attach(app.engine());
  bot->report = [](const std::string&) {};
  const long limit = 60L * 600;
  long frames = 0;
  const ClassInfo& levelClass = LevelManager::staticClass();
  while (app.engine().componentsOf(levelClass).empty() && frames < limit && app.frame(kStep)) ++frames;
  const Clock::time_point started = Clock::now();
  const long startFrames = frames;
  while (bot->outcome == AutoDriver::Outcome::Playing && frames < limit && app.frame(kStep)) ++frames;
  const Clock::time_point ended = Clock::now();
  LevelRun run;
  run.simulated = static_cast<double>(frames - startFrames) * kStep;
  run.startSimulated = static_cast<double>(startFrames) * kStep;
  run.playWall = std::chrono::duration<double>(ended - started).count();
  run.startWall = std::chrono::duration<double>(started - launched).count();
  return run;
}

// The level's own play is the simulation figure; the boot and the scene's
// load before it are reported on their own, and the whole run besides.
void BM_LevelSimulatedSecondsPerWallSecond(benchmark::State& state) {
  LevelRun total;
  for (auto _ : state) {
    LevelRun run = playLevel(static_cast<int>(state.range(0)));
    total.simulated += run.simulated;
    total.playWall += run.playWall;
    total.startWall += run.startWall;
    total.startSimulated += run.startSimulated;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["sim_s_per_wall_s"] = total.simulated / std::max(total.playWall, 1e-9);
  state.counters["level_s"] = total.simulated / runs;
  state.counters["start_ms"] = 1000.0 * total.startWall / runs;
  state.counters["with_start"] = (total.simulated + total.startSimulated) / std::max(total.playWall + total.startWall, 1e-9);
  state.SetLabel("goal: at least 1000 simulated seconds per wall second");
}
BENCHMARK(BM_LevelSimulatedSecondsPerWallSecond)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    chooseLevel(a->prefs(), 5);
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
