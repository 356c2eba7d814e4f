#pragma once
// The coin balance, kept under "coin" as a 32-bit int. Every screen that pays
// or charges coins goes through here, so a rich player's balance stops at the
// largest int instead of wrapping round to a negative number.
#include <string_view>

#include "core/keys.h"

namespace bd {

class PrefStore;

inline constexpr std::string_view kCoinKey = keys::kCoin;
// The balance a new player starts with.
inline constexpr int kStartingCoins = 100;

// a + b, held at the largest (smallest) int instead of wrapping.
int saturatingAdd(int a, int b);

// Creates "coin" with the starting balance if it is missing, adds num (which
// may be negative: a purchase), stores the sum and returns it.
int addCoins(PrefStore& prefs, int num);

}  // namespace bd
