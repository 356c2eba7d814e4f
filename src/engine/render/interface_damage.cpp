/*
 * Finds what differs between two frames by comparing the keys of their pieces. between pairs up
 * equal keys, checks that the pairs keep their drawing order, then clips the areas of the unpaired
 * pieces and merges them into a few rectangles; order, count or total area can each turn the
 * answer into a whole redraw. coveredRects works from one list and tells where anything lies at
 * all. No state is kept here, so the caller supplies the earlier frame's pieces.
 */
#include "engine/render/interface_damage.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace bd::interface_damage {

PixelRect PixelRect::unitedWith(const PixelRect& o) const {
  // An empty rectangle's corners must not count, or a default one would stretch the union to 0, 0.
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {

// Marks, in each list, the pieces the other list has too (as many of each key
// as both have, the earliest first).
void markShared(const std::vector<Piece>& a, const std::vector<Piece>& b, std::vector<bool>& sharedA,
                std::vector<bool>& sharedB) {
  std::unordered_map<uint64_t, int> inB;
  for (const Piece& p : b) ++inB[p.key];
  // Counts the pairs made per key, so that both lists end up with equally many marks. With a key
  // three times in a and twice in b, the first two in a and both in b are marked.
  std::unordered_map<uint64_t, int> takenFromB;
  sharedA.assign(a.size(), false);
  for (size_t i = 0; i < a.size(); ++i) {
    auto it = inB.find(a[i].key);
    if (it != inB.end() && it->second > 0) {
      --it->second;
      ++takenFromB[a[i].key];
      sharedA[i] = true;
    }
  }
  sharedB.assign(b.size(), false);
  for (size_t i = 0; i < b.size(); ++i) {
    auto it = takenFromB.find(b[i].key);
    if (it != takenFromB.end() && it->second > 0) {
      --it->second;
      sharedB[i] = true;
    }
  }
}

bool sameOrder(const std::vector<Piece>& a, const std::vector<bool>& sharedA, const std::vector<Piece>& b,
               const std::vector<bool>& sharedB) {
  size_t j = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!sharedA[i]) continue;
    while (j < b.size() && !sharedB[j]) ++j;
    if (j == b.size() || b[j].key != a[i].key) return false;
    ++j;
  }
  // No shared piece of b can be left over here, since markShared marks as many of each key in both
  // lists.
  return true;
}

// Unites overlapping rectangles until none overlap; while more than maxRects
// are left, the two whose union adds the least, and again.
std::vector<PixelRect> merged(std::vector<PixelRect> rects, size_t maxRects) {
  // With a limit of 0 a single rectangle would still be too many, and the search below would reach
  // for a second one that isn't there.
  maxRects = std::max<size_t>(maxRects, 1);
  for (;;) {
    for (bool again = true; again;) {
      again = false;
      for (size_t i = 0; i < rects.size() && !again; ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
          if (!rects[i].overlaps(rects[j])) continue;
          rects[i] = rects[i].unitedWith(rects[j]);
          rects.erase(rects.begin() + static_cast<long>(j));
          // The grown rectangle may now overlap one already compared with it, so the search starts
          // over.
          again = true;
          break;
        }
      }
    }
    if (rects.size() <= maxRects) return rects;
    size_t bestI = 0, bestJ = 1;
    long long bestWaste = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        // Pixels the union adds: two 10 x 10 squares side by side with a gap of 10 give 300 - 200
        // = 100.
        const long long waste = rects[i].unitedWith(rects[j]).area() - rects[i].area() - rects[j].area();
        if (waste < bestWaste) {
          bestWaste = waste;
          bestI = i;
          bestJ = j;
        }
      }
    }
    rects[bestI] = rects[bestI].unitedWith(rects[bestJ]);
    rects.erase(rects.begin() + static_cast<long>(bestJ));
  }
}

}  // namespace

Damage between(const std::vector<Piece>& before, const std::vector<Piece>& now, int width, int height,
               size_t maxRects) {
  Damage damage;
  std::vector<bool> sharedBefore, sharedNow;
  markShared(before, now, sharedBefore, sharedNow);
  if (!sameOrder(before, sharedBefore, now, sharedNow)) {
    damage.whole = true;
    return damage;
  }
  const PixelRect picture{0, 0, width, height};
  std::vector<PixelRect> changed;
  // Run for both lists because a moved quad damages two places: where it was, to be cleared, and
  // where it is now.
  const auto add = [&](const std::vector<Piece>& pieces, const std::vector<bool>& shared) {
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (shared[i]) continue;
      const PixelRect& a = pieces[i].area;
      const PixelRect in{std::max(a.x0, 0), std::max(a.y0, 0), std::min(a.x1, width), std::min(a.y1, height)};
      if (!in.empty()) changed.push_back(in);
    }
  };
  add(before, sharedBefore);
  add(now, sharedNow);
  // Checked before merging, which also bounds the pairwise searches in merged.
  if (changed.size() > kMostChangedPieces) {
    damage.whole = true;
    return damage;
  }
  damage.rects = merged(std::move(changed), maxRects);
  long long area = 0;
  // The rectangles don't overlap, so the sum counts no pixel twice.
  for (const PixelRect& r : damage.rects) area += r.area();
  if (static_cast<double>(area) > kWholeShare * static_cast<double>(picture.area())) {
    damage.whole = true;
    damage.rects.clear();
  }
  return damage;
}

std::vector<PixelRect> coveredRects(const std::vector<Piece>& pieces, int width, int height, int tile) {
  std::vector<PixelRect> out;
  if (width <= 0 || height <= 0 || tile <= 0) return out;
  // Rounded up so that a partial tile at the edge counts: 100 pixels in tiles of 16 make 7
  // columns, and the last run is cut back to 100.
  const int columns = (width + tile - 1) / tile, rows = (height + tile - 1) / tile;
  std::vector<char> covered(static_cast<size_t>(columns) * rows, 0);
  for (const Piece& p : pieces) {
    const int x0 = std::max(p.area.x0, 0), y0 = std::max(p.area.y0, 0);
    const int x1 = std::min(p.area.x1, width), y1 = std::min(p.area.y1, height);
    if (x1 <= x0 || y1 <= y0) continue;
    // The end is exclusive, so the last tile comes from y1 - 1: rows 16 to 32 touch tile 1 alone.
    for (int ty = y0 / tile; ty <= (y1 - 1) / tile; ++ty) {
      std::fill_n(covered.begin() + static_cast<long>(ty) * columns + x0 / tile, (x1 - 1) / tile - x0 / tile + 1, 1);
    }
  }
  // Runs of each row; a run equal to one in the row below grows that one.
  std::vector<size_t> openRuns;  // indices into out of the last row's runs
  for (int ty = 0; ty < rows; ++ty) {
    std::vector<size_t> rowRuns;
    for (int tx = 0; tx < columns;) {
      if (!covered[static_cast<size_t>(ty) * columns + tx]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < columns && covered[static_cast<size_t>(ty) * columns + end]) ++end;
      const PixelRect run{tx * tile, ty * tile, std::min(end * tile, width), std::min((ty + 1) * tile, height)};
      bool grown = false;
      for (size_t i : openRuns) {
        if (out[i].x0 == run.x0 && out[i].x1 == run.x1 && out[i].y1 == run.y0) {
          out[i].y1 = run.y1;
          rowRuns.push_back(i);
          grown = true;
          break;
        }
      }
      if (!grown) {
        rowRuns.push_back(out.size());
        out.push_back(run);
      }
      tx = end;
    }
    // A row without runs leaves this empty, so no rectangle grows across a gap.
    openRuns = std::move(rowRuns);
  }
  return out;
}

}  // namespace bd::interface_damage
