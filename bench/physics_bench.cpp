// One physics step of a busy town on the Bullet backend: 40 cars driving
// circles, 100 static buildings and kerbs, 30 trigger zones the cars pass
// through, 20 walkers moved through the character mover, and the terrain.
// Each repetition is one step, so the median and the 99th percentile are those
// of single steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "engine/physics/bullet/physics_bullet.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace bd {
namespace {

constexpr int kCars = 40;
constexpr int kBuildings = 100;
constexpr int kZones = 30;
constexpr int kWalkers = 20;
constexpr float kStep = 1.0f / 60.0f;

std::string vec(float x, float y, float z) {
  return "[" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + "]";
}

class BusyTown {
 public:
  BusyTown() : resources_(BINDAY_ASSET_DIR), host_(makeDesktopHost()), random_(3) {
    log_.setQuiet(true);
    engine_ = std::make_unique<Engine>(EngineServices{&prefs_, &log_, host_.get(), &random_, &resources_, &physics_});
    std::string objects = R"({"name":"Ground","components":{"Terrain":{"size":[400,400],"slope":[0.01,0.005]}}})";
    // Buildings on a 10 x 10 grid, 30 units apart; cars circle between them.
    for (int i = 0; i < kBuildings; ++i) {
      float x = -135.0f + 30.0f * (i % 10), z = -135.0f + 30.0f * (i / 10);
      objects += R"(,{"name":"Building","position":)" + vec(x, 4, z) +
                 R"(,"components":{"Collider":{"size":[12,8,12]}}})";
    }
    for (int i = 0; i < kZones; ++i) {
      float x = -120.0f + 30.0f * (i % 6) + 15.0f, z = -120.0f + 30.0f * (i / 6) + 15.0f;
      objects += R"(,{"name":"Zone","position":)" + vec(x, 1, z) +
                 R"(,"components":{"Collider":{"isTrigger":true,"size":[6,2,6]}}})";
    }
    for (int i = 0; i < kCars; ++i) {
      float x = -120.0f + 30.0f * (i % 8) + 15.0f, z = -120.0f + 30.0f * (i / 8) + 10.0f;
      objects += R"(,{"name":"Car","tag":"Traffic","position":)" + vec(x, 1, z) +
                 R"(,"components":{"Rigidbody":{},"Collider":{"isTrigger":true,"size":[2,1.5,4]}}})";
    }
    for (int i = 0; i < kWalkers; ++i) {
      float x = -125.0f + 30.0f * (i % 5), z = -100.0f + 30.0f * (i / 5);
      objects += R"(,{"name":"Walker","position":)" + vec(x, 0, z) + R"(,"components":{"CharacterController":{}}})";
    }
    engine_->buildFromText(R"({"objects":[)" + objects + "]}", "busy town");
    for (Object* o : engine_->allObjects()) {
      if (auto* rb = o->get<Rigidbody>()) cars_.push_back(rb);
      if (auto* cc = o->get<CharacterController>()) walkers_.push_back(cc);
    }
    for (int i = 0; i < 120; ++i) step();  // settle: every pair and contact exists
  }

  // What a frame asks of the physics: cars steer, walkers walk, one step.
  void step() {
    ++steps_;
    float angle = 0.02f * static_cast<float>(steps_);
    for (size_t i = 0; i < cars_.size(); ++i) {
      float a = angle + static_cast<float>(i);
      glm::vec3 heading(std::cos(a), 0.0f, std::sin(a));
      cars_[i]->velocity = heading * 8.0f;
      cars_[i]->transform().setRotation(lookRotation(heading));
    }
    for (size_t i = 0; i < walkers_.size(); ++i) {
      float a = 0.01f * static_cast<float>(steps_) + static_cast<float>(i);
      walkers_[i]->move(glm::vec3(std::cos(a), 0.0f, std::sin(a)) * (3.0f * kStep));
    }
    physics_.step(*engine_, kStep);
  }

  int bodies() const { return physics_.objectCount(); }

 private:
  PrefStore prefs_;
  DevLog log_;
  Resources resources_;
  std::unique_ptr<Host> host_;
  Random random_;
  BulletPhysics physics_;
  std::unique_ptr<Engine> engine_;
  std::vector<Rigidbody*> cars_;
  std::vector<CharacterController*> walkers_;
  long steps_ = 0;
};

BusyTown& town() {
  static BusyTown t;
  return t;
}

double p99(const std::vector<double>& v) {
  std::vector<double> sorted(v);
  std::sort(sorted.begin(), sorted.end());
  size_t index = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(sorted.size()))) - 1;
  return sorted[std::min(index, sorted.size() - 1)];
}

void BM_BulletStepBusyTown(benchmark::State& state) {
  BusyTown& t = town();
  for (auto _ : state) t.step();
  state.counters["collision_objects"] = t.bodies();
  state.SetLabel("goal: median and p99 under 500 us");
}
BENCHMARK(BM_BulletStepBusyTown)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(3000)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", p99);

}  // namespace
}  // namespace bd
