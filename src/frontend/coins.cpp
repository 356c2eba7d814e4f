/*
 * Reads, adjusts and writes back the stored balance; the sum is formed in 64 bits so that it can
 * be clamped before narrowing.
 */
#include "frontend/coins.h"

#include <cstdint>
#include <limits>

#include "platform/prefs.h"

namespace bd {

int saturatingAdd(int a, int b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

int addCoins(PrefStore& prefs, int num) {
  // Seeded before adding: a new player's first 50 coins make 150.
  if (!prefs.hasKey(kCoinKey)) prefs.setInt(kCoinKey, kStartingCoins);
  const int balance = saturatingAdd(prefs.getInt(kCoinKey), num);
  prefs.setInt(kCoinKey, balance);
  return balance;
}

}  // namespace bd
