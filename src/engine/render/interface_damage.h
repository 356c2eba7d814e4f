#pragma once
// What of the interface must be drawn again. The interface is kept as a
// picture of its own from frame to frame and laid over the 3D picture in one
// cheap pass; a HUD hardly changes between two frames (a marker on the map
// moves, a second ticks off), so only the parts of the picture where a quad
// came, went or changed are cleared and drawn again. Each quad is known by a
// key made of everything that decides its pixels. Free of OpenGL, so the
// rules can be checked on their own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bd::interface_damage {

// Pixels x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  PixelRect unitedWith(const PixelRect& o) const;
  bool operator==(const PixelRect& o) const = default;
};

// One quad as drawn: its key and the pixels it may touch.
struct Piece {
  uint64_t key;
  PixelRect area;
};

struct Damage {
  bool whole = false;            // clear and draw everything
  std::vector<PixelRect> rects;  // else: these, none overlapping; none at all when nothing changed
};

// A changed area bigger than this share of the picture is drawn whole: one
// pass over everything costs less than many cut ones.
inline constexpr double kWholeShare = 0.5;
// More changed quads than this are drawn whole too (a new screen, a fade).
inline constexpr size_t kMostChangedPieces = 96;

// The damage from the pieces drawn last frame to this frame's, on a picture of
// `width` x `height`: the areas of the pieces only one of the two frames has,
// merged into at most maxRects rectangles. Whole when the pieces both frames
// have are drawn in another order (what lies over what changed).
Damage between(const std::vector<Piece>& before, const std::vector<Piece>& now, int width, int height,
               size_t maxRects = 4);

// Where the interface has anything at all, as rectangles that do not overlap:
// the pieces' areas widened to whole tiles of `tile` pixels, runs of tiles
// in a row joined, and equal runs in rows one above the other joined too.
// Laying the kept picture over the scene costs a blend per pixel, so it is
// laid over these only.
std::vector<PixelRect> coveredRects(const std::vector<Piece>& pieces, int width, int height, int tile = 16);

}  // namespace bd::interface_damage
