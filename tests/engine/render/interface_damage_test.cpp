// The kept interface picture, mended only where the damage says, must come
// out the very picture that drawing everything again would give. Checked on
// a model picture where each pixel remembers, in order, every quad drawn
// over it, through frames that move, recolour, add, drop and reorder quads.
#include "engine/render/interface_damage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

namespace bd::interface_damage {
namespace {

constexpr int kWidth = 64, kHeight = 40;

}  // namespace

void PrintTo(const PixelRect& r, std::ostream* os) { *os << "[" << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1 << ")"; }

namespace {

struct Quad {
  PixelRect area;
  int colour;
};

uint64_t keyOf(const Quad& q) {
  return (static_cast<uint64_t>(q.area.x0 + 16) << 48) ^ (static_cast<uint64_t>(q.area.y0 + 16) << 36) ^
         (static_cast<uint64_t>(q.area.x1 + 16) << 24) ^ (static_cast<uint64_t>(q.area.y1 + 16) << 12) ^
         static_cast<uint64_t>(q.colour);
}

std::vector<Piece> piecesOf(const std::vector<Quad>& quads) {
  std::vector<Piece> out;
  for (const Quad& q : quads) out.push_back({keyOf(q), q.area});
  return out;
}

using Picture = std::vector<uint64_t>;

// Each quad folds itself into the pixels it covers, so what lies over what shows.
void paint(Picture& px, const std::vector<Quad>& quads, const PixelRect& within) {
  for (const Quad& q : quads) {
    for (int y = std::max(q.area.y0, within.y0); y < std::min(q.area.y1, within.y1); ++y) {
      for (int x = std::max(q.area.x0, within.x0); x < std::min(q.area.x1, within.x1); ++x) {
        uint64_t& p = px[static_cast<size_t>(y) * kWidth + x];
        p = p * 1000003u + static_cast<uint64_t>(q.colour) + 1;
      }
    }
  }
}

Picture drawnWhole(const std::vector<Quad>& quads) {
  Picture px(static_cast<size_t>(kWidth) * kHeight, 0);
  paint(px, quads, {0, 0, kWidth, kHeight});
  return px;
}

// What the renderer does with the damage: clear each rectangle and draw the
// quads there again, or everything.
void mend(Picture& kept, const std::vector<Quad>& now, const Damage& damage) {
  if (damage.whole) {
    kept = drawnWhole(now);
    return;
  }
  for (const PixelRect& r : damage.rects) {
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) kept[static_cast<size_t>(y) * kWidth + x] = 0;
    }
    paint(kept, now, r);
  }
}

Quad randomQuad(std::mt19937& rng) {
  std::uniform_int_distribution<int> x(-4, kWidth), y(-4, kHeight), size(1, 14), colour(0, 5);
  const int x0 = x(rng), y0 = y(rng);
  return {{x0, y0, x0 + size(rng), y0 + size(rng)}, colour(rng)};
}

TEST(InterfaceDamage, MendedPictureMatchesAFullRedrawThroughRandomFrames) {
  std::mt19937 rng(20261226);
  int partialFrames = 0, quietFrames = 0;
  for (int run = 0; run < 60; ++run) {
    std::vector<Quad> quads;
    for (int i = 0; i < 12; ++i) quads.push_back(randomQuad(rng));
    Picture kept = drawnWhole(quads);
    for (int frame = 0; frame < 40; ++frame) {
      std::vector<Quad> before = quads;
      const int changes = std::uniform_int_distribution<int>(0, 3)(rng);
      for (int c = 0; c < changes; ++c) {
        const size_t i = std::uniform_int_distribution<size_t>(0, quads.size() - 1)(rng);
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
          case 0: quads[i].area = randomQuad(rng).area; break;         // moved
          case 1: quads[i].colour = (quads[i].colour + 1) % 6; break;  // repainted
          case 2: quads.insert(quads.begin() + static_cast<long>(i), randomQuad(rng)); break;
          case 3:
            if (quads.size() > 2) quads.erase(quads.begin() + static_cast<long>(i));
            break;
          case 4: std::swap(quads[i], quads[(i + 1) % quads.size()]); break;  // drawn in another order
          default: quads.push_back(quads[i]); break;                          // the same quad twice
        }
      }
      const Damage damage = between(piecesOf(before), piecesOf(quads), kWidth, kHeight);
      if (!damage.whole) ++(damage.rects.empty() ? quietFrames : partialFrames);
      EXPECT_LE(damage.rects.size(), 4u);
      for (size_t a = 0; a < damage.rects.size(); ++a) {
        for (size_t b = a + 1; b < damage.rects.size(); ++b) EXPECT_FALSE(damage.rects[a].overlaps(damage.rects[b]));
      }
      mend(kept, quads, damage);
      ASSERT_EQ(kept, drawnWhole(quads)) << "run " << run << ", frame " << frame;
    }
  }
  // The random frames went through the cut redraw, not only the whole one.
  EXPECT_GT(partialFrames, 400);
  EXPECT_GT(quietFrames, 200);
}

TEST(InterfaceDamage, WhatEachChangeCosts) {
  const Quad map{{0, 0, 20, 20}, 1}, marker{{5, 5, 8, 8}, 2}, clock{{40, 0, 60, 10}, 3};
  const Quad markerMoved{{6, 6, 9, 9}, 2}, clockTicked{{40, 0, 60, 10}, 4};
  struct Case {
    const char* what;
    std::vector<Quad> before, now;
    bool whole;
    std::vector<PixelRect> rects;
  };
  const std::vector<Case> cases = {
      {"nothing changed", {map, marker, clock}, {map, marker, clock}, false, {}},
      {"a marker moved: its old and new places, as one", {map, marker, clock}, {map, markerMoved, clock}, false,
       {{5, 5, 9, 9}}},
      {"two far apart changes stay apart", {map, marker, clock}, {map, markerMoved, clockTicked}, false,
       {{5, 5, 9, 9}, {40, 0, 60, 10}}},
      {"a quad gone", {map, marker, clock}, {map, clock}, false, {{5, 5, 8, 8}}},
      {"a quad drawn twice, then once", {map, marker, marker}, {map, marker}, false, {{5, 5, 8, 8}}},
      {"two kept quads change places", {map, marker, clock}, {marker, map, clock}, true, {}},
      {"more than half the picture", {map}, {{{0, 0, 64, 30}, 1}}, true, {}},
      {"cut to the picture", {}, {{{-10, -10, 3, 3}, 5}}, false, {{0, 0, 3, 3}}},
      {"wholly outside it", {}, {{{70, 0, 80, 5}, 5}}, false, {}},
  };
  for (const Case& c : cases) {
    const Damage d = between(piecesOf(c.before), piecesOf(c.now), kWidth, kHeight);
    EXPECT_EQ(d.whole, c.whole) << c.what;
    EXPECT_EQ(d.rects, c.rects) << c.what;
  }
}

TEST(InterfaceDamage, ManySmallChangesMergeIntoFewRectangles) {
  std::vector<Quad> before, now;
  for (int i = 0; i < 10; ++i) {
    before.push_back({{i * 6, (i % 3) * 12, i * 6 + 2, (i % 3) * 12 + 2}, 0});
    now.push_back({{i * 6, (i % 3) * 12, i * 6 + 2, (i % 3) * 12 + 2}, 1});
  }
  const Damage d = between(piecesOf(before), piecesOf(now), kWidth, kHeight, 3);
  ASSERT_FALSE(d.whole);
  EXPECT_EQ(d.rects.size(), 3u);
  // Every changed quad lies inside one of them.
  for (const Quad& q : now) {
    bool inside = false;
    for (const PixelRect& r : d.rects) {
      inside = inside || (r.x0 <= q.area.x0 && r.y0 <= q.area.y0 && q.area.x1 <= r.x1 && q.area.y1 <= r.y1);
    }
    EXPECT_TRUE(inside);
  }

  std::vector<Quad> crowd;
  for (size_t i = 0; i <= kMostChangedPieces; ++i) crowd.push_back({{0, 0, 1, 1}, static_cast<int>(i)});
  EXPECT_TRUE(between({}, piecesOf(crowd), kWidth, kHeight).whole) << "a new screen is drawn whole";
}

// The kept picture is blended over the scene where these say, once a pixel:
// a pixel left out loses its interface, one laid twice is blended twice.
TEST(InterfaceDamage, CoveredRectsHoldEveryPieceAndNoPixelTwice) {
  std::mt19937 rng(7);
  for (int run = 0; run < 40; ++run) {
    std::vector<Quad> quads;
    const int count = std::uniform_int_distribution<int>(0, 20)(rng);
    for (int i = 0; i < count; ++i) quads.push_back(randomQuad(rng));
    const std::vector<PixelRect> rects = coveredRects(piecesOf(quads), kWidth, kHeight, 8);
    std::vector<int> laid(static_cast<size_t>(kWidth) * kHeight, 0);
    for (const PixelRect& r : rects) {
      ASSERT_FALSE(r.empty());
      for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) ++laid[static_cast<size_t>(y) * kWidth + x];
      }
    }
    const Picture drawn = drawnWhole(quads);
    for (size_t i = 0; i < laid.size(); ++i) {
      ASSERT_LE(laid[i], 1) << "run " << run;
      if (drawn[i] != 0) {
        ASSERT_EQ(laid[i], 1) << "run " << run << ": pixel " << i << " left out";
      }
    }
  }
  // A HUD-like layout: two panels far apart come out as two rectangles.
  const std::vector<Quad> hud = {{{0, 0, 16, 8}, 1}, {{2, 2, 10, 6}, 2}, {{40, 24, 64, 40}, 3}};
  EXPECT_EQ(coveredRects(piecesOf(hud), kWidth, kHeight, 8),
            (std::vector<PixelRect>{{0, 0, 16, 8}, {40, 24, 64, 40}}));
  EXPECT_TRUE(coveredRects({}, kWidth, kHeight).empty());
}

}  // namespace
}  // namespace bd::interface_damage
