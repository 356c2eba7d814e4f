// The preference store on the main thread: the point guide reads up to 25
// keys a frame, and the engine flushes on every scene load.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "engine/prefs/prefs_file.h"

namespace {

constexpr const char* kKey = "level3 point2 is active";

// About what a long-played game holds: progress, point keys, trucks, purchases.
void fillWithGameKeys(bd::PrefStore& store, int count) {
  store.setInt(kKey, 1);
  store.setString("lang", "zh");
  for (int n = 0; store.size() < static_cast<size_t>(count); ++n)
    store.setInt("level" + std::to_string(n % 8 + 1) + " point" + std::to_string(n) + " is active", n % 2);
}

void BM_PrefRead(benchmark::State& state) {
  bd::PrefStore store;
  fillWithGameKeys(store, 300);
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt(kKey));
}
BENCHMARK(BM_PrefRead);

void BM_PrefWrite(benchmark::State& state) {
  bd::PrefStore store;
  fillWithGameKeys(store, 300);
  int value = 0;
  for (auto _ : state) store.setInt(kKey, ++value);
  benchmark::DoNotOptimize(store.getInt(kKey));
}
BENCHMARK(BM_PrefWrite);

// Only the main thread's part: the writer thread's disk work runs beside it
// and is waited for after the timed loop.
void BM_PrefFlush300(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "binday-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  {
    bd::DevLog log;
    auto backend = std::make_unique<bd::PrefFileBackend>(dir, &log);
    bd::PrefFileBackend& file = *backend;
    bd::PrefStore store(std::move(backend), &log);
    fillWithGameKeys(store, 300);
    store.flushAndWait();
    int value = 0;
    for (auto _ : state) {
      store.setInt(kKey, ++value);
      store.flush();
    }
    store.flushAndWait();
    state.counters["files"] = file.filesWritten();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefFlush300)->Unit(benchmark::kMicrosecond);

}  // namespace
