// The shared coin balance: the starting 100, and sums that stop at the
// largest int instead of wrapping negative.
#include "frontend/coins.h"

#include <climits>

#include <gtest/gtest.h>

#include "platform/prefs.h"

namespace bd {
namespace {

TEST(Coins, MissingBalanceStartsAtOneHundred) {
  PrefStore prefs;
  EXPECT_EQ(addCoins(prefs, 0), 100);
  EXPECT_EQ(prefs.getInt("coin"), 100);
  EXPECT_EQ(addCoins(prefs, 500), 600);
  EXPECT_EQ(prefs.getInt("coin"), 600);
}

TEST(Coins, ExistingBalanceIsKeptEvenAtZero) {
  PrefStore prefs;
  prefs.setInt("coin", 0);
  EXPECT_EQ(addCoins(prefs, 0), 0);
  EXPECT_EQ(addCoins(prefs, -0), 0);
}

TEST(Coins, SumsSaturateInsteadOfWrapping) {
  struct Case {
    int balance, add, expected;
  };
  const Case cases[] = {
      {INT_MAX - 1999, 2000, INT_MAX},  // one past the top
      {INT_MAX - 2000, 2000, INT_MAX},  // exactly the top
      {INT_MAX, 500, INT_MAX},          // already at the top
      {INT_MAX, -300, INT_MAX - 300},   // a purchase still takes coins off
      {INT_MIN + 5, -10, INT_MIN},      // the bottom holds too
      {250, -250, 0},
  };
  for (const Case& c : cases) {
    PrefStore prefs;
    prefs.setInt("coin", c.balance);
    EXPECT_EQ(addCoins(prefs, c.add), c.expected) << c.balance << " + " << c.add;
    EXPECT_EQ(prefs.getInt("coin"), c.expected);
  }
}

}  // namespace
}  // namespace bd
