// The random source gives every seed the same numbers on every toolchain, so
// a replay, a scenario or a free-mode draw keeps its values. The table holds
// the first draws each seed gave when the game was built with GCC 12's
// standard library; the browser build must give the same.
#include "platform/random.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace bd {
namespace {

uint32_t bitsOf(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

struct FirstDraws {
  uint64_t seed;
  int level;         // range(1, 8)
  int large;         // range(0, 1000000)
  int signedSmall;   // range(-50, 50)
  int coin;          // range(0, 2)
  int wide;          // range(INT_MIN, INT_MAX)
  uint32_t unit;     // value(), as bits
  uint32_t spanned;  // range(-3.0f, 5.5f), as bits
};

const FirstDraws kPinned[] = {
    {1, 1, 136407, -5, 0, -640387726, 0x3f694ec3, 0x3f802da4},
    {7, 6, 949301, -39, 1, -1540726905, 0x3d61a95d, 0x4082723e},
    {42, 6, 639031, 25, 0, 1732027021, 0x3dc0a6e3, 0x3ff121ec},
    {12345, 3, 400442, 18, 1, 319765872, 0x3e54acd3, 0xc0306851},
    {0xFFFFFFFFFFFFFFFFull, 1, 717911, -47, 1, 1875619506, 0x3f063f56, 0xbf1e1d44},
};

TEST(RandomSource, EachSeedGivesItsPinnedFirstDraws) {
  for (const FirstDraws& want : kPinned) {
    Random r(want.seed);
    EXPECT_EQ(r.range(1, 8), want.level) << want.seed;
    EXPECT_EQ(r.range(0, 1000000), want.large) << want.seed;
    EXPECT_EQ(r.range(-50, 50), want.signedSmall) << want.seed;
    EXPECT_EQ(r.range(0, 2), want.coin) << want.seed;
    EXPECT_EQ(r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), want.wide) << want.seed;
    EXPECT_EQ(bitsOf(r.value()), want.unit) << want.seed;
    EXPECT_EQ(bitsOf(r.range(-3.0f, 5.5f)), want.spanned) << want.seed;
  }
}

// A generator that hands out the words it was given, to reach the rare
// branches of the draws.
struct ScriptedWords {
  using result_type = uint64_t;
  static constexpr uint64_t min() { return 0; }
  static constexpr uint64_t max() { return std::numeric_limits<uint64_t>::max(); }
  uint64_t operator()() { return words.at(next++); }
  std::vector<uint64_t> words;
  size_t next = 0;
};

TEST(RandomSource, AWordInTheBiasedStretchIsDrawnAgain) {
  // For bound 3 the first 2^64 mod 3 = 1 low words are rejected: word 0 gives
  // low word 0, so it is drawn again; the next word lands in the top third.
  ScriptedWords gen{{0, 0xFFFFFFFFFFFFFFFFull}};
  EXPECT_EQ(drawBelow(gen, 3), 2u);
  EXPECT_EQ(gen.next, 2u);
  // A low word past the stretch is kept at once.
  ScriptedWords kept{{1}};
  EXPECT_EQ(drawBelow(kept, 3), 0u);
  EXPECT_EQ(kept.next, 1u);
}

TEST(RandomSource, UnitFloatsStayBelowOne) {
  ScriptedWords gen{{0, 0xFFFFFFFFFFFFFFFFull, 1ull << 63}};
  EXPECT_EQ(drawUnitFloat(gen), 0.0f);
  EXPECT_EQ(drawUnitFloat(gen), std::nextafter(1.0f, 0.0f));  // rounds up to 2^64
  EXPECT_EQ(drawUnitFloat(gen), 0.5f);
}

#if defined(__GLIBCXX__)
// Where the game is built with GCC's library, its draws match the standard
// distributions they replaced for many seeds and ranges.
TEST(RandomSource, MatchesGccsDistributions) {
  const int bounds[][2] = {{0, 1}, {1, 8}, {0, 3}, {-7, 7}, {0, 1 << 30}, {-2000000000, 2000000000}};
  for (uint64_t seed = 0; seed < 200; ++seed) {
    Random ours(seed);
    std::mt19937_64 theirs(seed);
    for (const auto& b : bounds) {
      ASSERT_EQ(ours.range(b[0], b[1]), std::uniform_int_distribution<int>(b[0], b[1] - 1)(theirs)) << seed;
      ASSERT_EQ(ours.range(-1.5f, 2.5f), std::uniform_real_distribution<float>(-1.5f, 2.5f)(theirs)) << seed;
    }
  }
}
#endif

TEST(RandomSource, ReseedingStartsTheSameSequenceAgain) {
  Random r(99);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(r.range(0, 10));
  r.seed(99);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(r.range(0, 10), first[static_cast<size_t>(i)]) << i;
}

TEST(RandomSource, AnEmptyRangeGivesItsLowerEnd) {
  Random r(3);
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
}

}  // namespace
}  // namespace bd
