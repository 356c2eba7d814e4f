// A pass's share of the frame: the frames with it and without it, the
// loading and each switch's first frames left out of both.
#include "app/pass_share.h"

#include <gtest/gtest.h>

namespace bd {
namespace {

TEST(PassShare, ComparesTheBlocksWithoutTheirSwitchesOrTheLoading) {
  std::vector<double> ms;
  std::vector<bool> leftOut;
  for (int i = 0; i < 400; ++i) {
    const bool off = (i / kLeaveOutBlock) % 2 == 1;
    const bool switching = i % kLeaveOutBlock < 3;
    // Loading frames and switches are slow; a frame with the pass takes 10 ms, without it 7.
    ms.push_back(i < 60 ? 300.0 : switching ? 50.0 : off ? 7.0 : 10.0);
    leftOut.push_back(off);
  }
  const std::optional<PassShare> share = passShare(ms, leftOut);
  ASSERT_TRUE(share);
  EXPECT_DOUBLE_EQ(share->withPass, 10.0);
  EXPECT_DOUBLE_EQ(share->withoutPass, 7.0);

  // A run too short to reach a block without the pass says nothing.
  EXPECT_FALSE(passShare(std::vector<double>(70, 10.0), std::vector<bool>(70, false)));
  EXPECT_FALSE(passShare(ms, {}));
}

}  // namespace
}  // namespace bd
