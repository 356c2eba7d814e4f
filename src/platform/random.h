#pragma once
// A seedable random source, so a run can be replayed with --seed N.
//
// The standard's distributions leave their algorithms to each library, so
// the same seed drew different levels in the browser build (libc++) than on
// the desktop (libstdc++). The draws here are the game's own, over the
// standard 64-bit Mersenne Twister, and give exactly the numbers GCC's library
// gave before, so saved seeds, scenarios and replays keep their values.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace bd {

// A whole number in [0, bound) from a generator of full 64-bit words, by
// Lemire's multiply-and-reject: the high word of draw × bound, drawing again
// while the low word falls in the short first stretch that would bias it.
// The 128-bit product is a compiler extension on both toolchains the game builds with.
__extension__ using Wide = unsigned __int128;

template <class Generator>
uint64_t drawBelow(Generator& gen, uint64_t bound) {
  static_assert(Generator::min() == 0 && Generator::max() == std::numeric_limits<uint64_t>::max(),
                "the draw needs a generator of full 64-bit words");
  Wide product = static_cast<Wide>(gen()) * bound;
  auto low = static_cast<uint64_t>(product);
  if (low < bound) {
    const uint64_t threshold = (0 - bound) % bound;
    while (low < threshold) {
      product = static_cast<Wide>(gen()) * bound;
      low = static_cast<uint64_t>(product);
    }
  }
  return static_cast<uint64_t>(product >> 64);
}

// A float in [0, 1) from one 64-bit word scaled down by 2^64; the few words
// that round up to 1 give the float just below it.
template <class Generator>
float drawUnitFloat(Generator& gen) {
  static_assert(Generator::min() == 0 && Generator::max() == std::numeric_limits<uint64_t>::max(),
                "the draw needs a generator of full 64-bit words");
  constexpr float kWordRange = 18446744073709551616.0f;  // 2^64
  const float unit = static_cast<float>(gen()) / kWordRange;
  return unit >= 1.0f ? std::nextafter(1.0f, 0.0f) : unit;
}

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void seed(uint64_t s) { engine_.seed(s); }
  // A whole number in [minInclusive, maxExclusive).
  int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span is taken in 64 bits, as two's complement, so the widest int
    // range does not overflow.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(drawBelow(engine_, span)));
  }
  // A float in [lo, hi].
  float range(float lo, float hi) { return drawUnitFloat(engine_) * (hi - lo) + lo; }
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace bd
