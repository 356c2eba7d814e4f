#pragma once
// A drawing pass's share of the frame's time, for timing runs on a machine
// whose speed drifts from one minute to the next: the pass is left out of
// every other block of frames in one run, and the frames with it and
// without it are compared from the same minutes.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace bd {

inline constexpr int kLeaveOutBlock = 40;  // frames with the pass, then as many without it

struct PassShare {
  double withPass = 0.0, withoutPass = 0.0;  // median frame, milliseconds
};

// From the frames after the first 60 (the level loading and its first
// shader builds) that are not among the first 3 of a block (the switch
// itself); none when either side has no frames.
inline std::optional<PassShare> passShare(const std::vector<double>& frameMs, const std::vector<bool>& leftOut) {
  constexpr size_t kSettle = 60, kSwitch = 3;
  std::vector<double> with, without;
  size_t sinceSwitch = 0;
  for (size_t i = 0; i < frameMs.size() && i < leftOut.size(); ++i) {
    sinceSwitch = i > 0 && leftOut[i] == leftOut[i - 1] ? sinceSwitch + 1 : 0;
    if (i < kSettle || sinceSwitch < kSwitch) continue;
    (leftOut[i] ? without : with).push_back(frameMs[i]);
  }
  if (with.empty() || without.empty()) return std::nullopt;
  const auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  return PassShare{median(with), median(without)};
}

}  // namespace bd
