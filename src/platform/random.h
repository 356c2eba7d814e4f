#pragma once
// A seedable random source, so a run can be replayed with --seed N.
#include <cstdint>
#include <random>

namespace bd {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void seed(uint64_t s) { engine_.seed(s); }
  // A whole number in [minInclusive, maxExclusive).
  int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
  }
  // A float in [lo, hi].
  float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace bd
