// Draws the interface's pictures: the icons beside the main actions, the
// faces of the driving controls (pedals, steering arrows, the wheel), the
// coin, the lock, the title emblem, the level cards' pictures and the
// age-rating badges ("My/Textrues/" + age), all in the palette of
// assets/tables/palette.json and with the game's own font for every letter.
//
//   scripts/make-textures.sh   (builds and runs this with the others)
//   make-pictures ASSET_ROOT FONT.ttc
//
// Every shape is a signed distance turned into coverage at each pixel, as the
// interface's rounded boxes are drawn, so edges come out antialiased and the
// same on every run: no randomness but a fixed seed, no clock, no machine state.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Rgb {
  float r, g, b;
};
Rgb rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scaled(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }

// The palette's colours (assets/tables/palette.json), as 0..255.
const Rgb kWhite = rgb(255, 255, 255);
const Rgb kInk = rgb(26, 31, 46);
const Rgb kNight = rgb(26, 36, 56);
const Rgb kGo = rgb(28, 120, 59);
const Rgb kBlue = rgb(36, 97, 194);
const Rgb kRed = rgb(184, 43, 38);
const Rgb kSun = rgb(252, 176, 41);
const Rgb kGold = rgb(255, 209, 66);

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float coverage(float d) { return clamp01(0.5f - d); }

// Distances, in pixels, negative inside.
float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float box(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
float segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float h = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
  return std::hypot(px - dx * h, py - dy * h) - r;
}
// A simple polygon, corners in either winding.
float polygon(float x, float y, const std::vector<std::pair<float, float>>& p) {
  float d = 1e9f, inside = 1.0f;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const float ex = p[j].first - p[i].first, ey = p[j].second - p[i].second;
    const float wx = x - p[i].first, wy = y - p[i].second;
    const float h = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
    d = std::min(d, std::hypot(wx - ex * h, wy - ey * h));
    const bool c1 = y >= p[i].second, c2 = y < p[j].second, c3 = ex * wy > ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = -inside;
  }
  return inside * d;
}

using Shape = std::function<float(float, float)>;

// A picture with straight (not premultiplied) alpha, drawn over in layers.
class Picture {
 public:
  Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}
  int width() const { return w_; }
  int height() const { return h_; }
  // Lays colour over the picture where the shape is, alpha times its coverage.
  void fill(const Shape& shape, const std::function<Rgb(float, float)>& colour, float alpha = 1.0f) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const float fx = x + 0.5f, fy = y + 0.5f;
        const float a = alpha * coverage(shape(fx, fy));
        if (a > 0.0f) over(x, y, colour(fx, fy), a);
      }
    }
  }
  void fill(const Shape& shape, Rgb colour, float alpha = 1.0f) {
    fill(shape, [colour](float, float) { return colour; }, alpha);
  }
  // A soft shadow of the shape, offset downwards.
  void shadow(const Shape& shape, float reach, float alpha) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const float d = shape(x + 0.5f, y + 0.5f - reach * 0.4f);
        const float t = clamp01((d + reach * 0.5f) / (reach * 1.5f));
        const float a = alpha * (1.0f - t * t * (3.0f - 2.0f * t));
        if (a > 0.0f) over(x, y, rgb(0, 0, 0), a);
      }
    }
  }
  void over(int x, int y, Rgb c, float a) {
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    const float outA = a + p[3] * (1.0f - a);
    if (outA <= 0.0f) return;
    p[0] = (c.r * a + p[0] * p[3] * (1.0f - a)) / outA;
    p[1] = (c.g * a + p[1] * p[3] * (1.0f - a)) / outA;
    p[2] = (c.b * a + p[2] * p[3] * (1.0f - a)) / outA;
    p[3] = outA;
  }
  bool save(const std::string& path) const {
    std::vector<uint8_t> bytes(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) bytes[i] = static_cast<uint8_t>(std::lround(clamp01(px_[i]) * 255.0f));
    return stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
  }

 private:
  int w_, h_;
  std::vector<float> px_;
};

// The game's font: letters laid over a picture as coverage.
class Font {
 public:
  bool load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), {});
    if (data_.empty()) return false;
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    return offset >= 0 && stbtt_InitFont(&info_, data_.data(), offset);
  }
  float width(const std::string& text, float px) const {
    const float s = stbtt_ScaleForMappingEmToPixels(&info_, px);
    float w = 0.0f;
    for (unsigned char ch : text) {
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&info_, ch, &advance, &bearing);
      w += advance * s;
    }
    return w;
  }
  // ASCII text centred on (cx, baseline).
  void draw(Picture& pic, const std::string& text, float px, float cx, float baseline, Rgb colour,
            float alpha = 1.0f) const {
    const float s = stbtt_ScaleForMappingEmToPixels(&info_, px);
    float x = cx - width(text, px) * 0.5f;
    for (unsigned char ch : text) {
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&info_, ch, &advance, &bearing);
      int w = 0, h = 0, ox = 0, oy = 0;
      const float shift = x - std::floor(x);
      unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&info_, s, s, shift, 0.0f, ch, &w, &h, &ox, &oy);
      for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
          const int px2 = static_cast<int>(std::floor(x)) + ox + i, py = static_cast<int>(std::lround(baseline)) + oy + j;
          if (px2 < 0 || py < 0 || px2 >= pic.width() || py >= pic.height()) continue;
          const float a = alpha * bitmap[j * w + i] / 255.0f;
          if (a > 0.0f) pic.over(px2, py, colour, a);
        }
      }
      stbtt_FreeBitmap(bitmap, nullptr);
      x += advance * s;
    }
  }

 private:
  std::vector<unsigned char> data_;
  stbtt_fontinfo info_{};
};

// Icons: white shapes on clear, 96 x 96, tinted by the widget that shows them.
constexpr int kIcon = 96;
const Rgb kIconInk = kWhite;

Picture icon(const Shape& shape) {
  Picture p(kIcon, kIcon);
  p.fill(shape, kIconInk);
  return p;
}

float unite(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }

Picture playIcon() {
  return icon([](float x, float y) {
    return polygon(x, y, {{30, 18}, {30, 78}, {80, 48}}) - 4.0f;
  });
}

Picture gearIcon() {
  return icon([](float x, float y) {
    float d = circle(x, y, 48, 48, 26);
    for (int i = 0; i < 8; ++i) {
      const float a = i * 3.14159265f / 4.0f, c = std::cos(a), s = std::sin(a);
      const float lx = (x - 48) * c + (y - 48) * s, ly = -(x - 48) * s + (y - 48) * c;
      d = unite(d, box(lx, ly, 30, 0, 9, 7, 3));
    }
    return cut(d, circle(x, y, 48, 48, 11));
  });
}

Picture powerIcon() {
  return icon([](float x, float y) {
    const float ring = std::fabs(circle(x, y, 48, 52, 26)) - 6.0f;
    const float gap = polygon(x, y, {{48, 52}, {26, 4}, {70, 4}});
    return unite(cut(ring, gap - 6.0f), segment(x, y, 48, 14, 48, 48, 6.5f));
  });
}

Picture arrowIcon(bool right) {
  return icon([right](float x, float y) {
    const float fx = right ? x : kIcon - x;
    const float head = polygon(fx, y, {{78, 48}, {50, 20}, {50, 76}}) - 2.0f;
    return unite(head, box(fx, y, 36, 48, 20, 8, 3));
  });
}

Picture lockIcon() {
  return icon([](float x, float y) {
    const float body = box(x, y, 48, 62, 28, 22, 6);
    const float shackle = cut(std::fabs(circle(x, y, 48, 38, 17)) - 6.0f, box(x, y, 48, 62, 40, 20, 0));
    const float legs = unite(box(x, y, 31, 44, 6, 8, 0), box(x, y, 65, 44, 6, 8, 0));
    return cut(unite(body, unite(shackle, legs)), unite(circle(x, y, 48, 58, 6), box(x, y, 48, 68, 3, 8, 1)));
  });
}

Picture videoIcon() {
  return icon([](float x, float y) {
    const float screen = box(x, y, 48, 48, 36, 26, 9);
    return cut(screen, polygon(x, y, {{40, 34}, {40, 62}, {62, 48}}) - 1.5f);
  });
}

Picture checkIcon() {
  return icon([](float x, float y) {
    return unite(segment(x, y, 20, 50, 40, 70, 7), segment(x, y, 40, 70, 78, 28, 7));
  });
}

Picture paintIcon() {
  return icon([](float x, float y) {
    // A drop: a circle with a point on top.
    const float drop = unite(circle(x, y, 48, 58, 24), polygon(x, y, {{48, 12}, {27, 48}, {69, 48}}));
    return cut(drop, circle(x, y, 40, 62, 7));
  });
}

Picture starIcon() {
  return icon([](float x, float y) {
    std::vector<std::pair<float, float>> corners;
    for (int i = 0; i < 10; ++i) {
      const float a = -3.14159265f / 2 + i * 3.14159265f / 5, r = i % 2 ? 17.0f : 40.0f;
      corners.emplace_back(48 + r * std::cos(a), 54 + r * std::sin(a));
    }
    return polygon(x, y, corners) - 2.0f;
  });
}

Picture musicIcon() {
  return icon([](float x, float y) {
    const float heads = unite(circle(x, y, 30, 70, 11), circle(x, y, 66, 62, 11));
    const float stems = unite(box(x, y, 38, 45, 3.5f, 25, 1), box(x, y, 74, 37, 3.5f, 25, 1));
    const float beam = polygon(x, y, {{35, 20}, {77, 12}, {77, 24}, {35, 32}});
    return unite(heads, unite(stems, beam));
  });
}

Picture pauseIcon() {
  return icon([](float x, float y) { return unite(box(x, y, 34, 48, 9, 28, 4), box(x, y, 62, 48, 9, 28, 4)); });
}

// Retry: a ring that is nearly closed, its arrowhead at the gap.
Picture retryIcon() {
  return icon([](float x, float y) {
    const float ring = std::fabs(circle(x, y, 48, 50, 26)) - 7.0f;
    const float gap = polygon(x, y, {{48, 50}, {60, 2}, {96, 2}, {96, 30}});
    const float head = polygon(x, y, {{56, 8}, {82, 26}, {56, 42}}) - 2.0f;
    return unite(cut(ring, gap), head);
  });
}

// Main menu: a house with its roof and a door.
Picture homeIcon() {
  return icon([](float x, float y) {
    const float roof = polygon(x, y, {{48, 12}, {86, 46}, {10, 46}}) - 3.0f;
    const float walls = box(x, y, 48, 62, 26, 20, 3);
    return cut(unite(roof, walls), box(x, y, 48, 72, 8, 12, 2));
  });
}

// Declining an offer: a cross of two rounded bars.
Picture crossIcon() {
  return icon([](float x, float y) { return unite(segment(x, y, 26, 26, 70, 70, 8), segment(x, y, 70, 26, 26, 70, 8)); });
}

// The view button's: a camera with its lens and a viewfinder on top.
Picture cameraIcon() {
  return icon([](float x, float y) {
    const float body = unite(box(x, y, 48, 54, 36, 24, 7), box(x, y, 48, 28, 14, 6, 3));
    return cut(body, std::fabs(circle(x, y, 48, 54, 14)) - 4.0f);
  });
}

// The pick-up button's: a wheelie bin with its lid.
Picture binIcon() {
  return icon([](float x, float y) {
    const float body = polygon(x, y, {{26, 30}, {70, 30}, {64, 80}, {32, 80}}) - 2.0f;
    const float lid = unite(box(x, y, 48, 22, 28, 5, 3), box(x, y, 48, 14, 9, 4, 2));
    const float wheel = circle(x, y, 34, 82, 7);
    const float ribs = unite(box(x, y, 40, 55, 2.5f, 16, 1), box(x, y, 56, 55, 2.5f, 16, 1));
    return unite(cut(body, ribs), unite(lid, wheel));
  });
}

// The steering buttons': a bold arrow the way the truck turns, its corners rounded.
Picture steerIcon(bool right) {
  return icon([right](float x, float y) {
    const float fx = right ? x : kIcon - x;
    const float head = polygon(fx, y, {{80, 48}, {50, 16}, {50, 80}}) - 5.0f;
    return unite(head, box(fx, y, 36, 48, 20, 12, 5));
  });
}

// A pedal in light greys, tinted by its widget (green throttle, red brake):
// a plate with rubber ridges on a hinge.
Picture pedal(int w, int h, int ridges) {
  Picture p(w, h);
  const float cx = w * 0.5f, cy = h * 0.46f, hw = w * 0.40f, hh = h * 0.40f, r = w * 0.14f;
  const auto plate = [=](float x, float y) { return box(x, y, cx, cy, hw, hh, r); };
  p.shadow(plate, w * 0.06f, 0.45f);
  p.fill(plate, rgb(120, 120, 120));
  p.fill([=](float x, float y) { return box(x, y, cx, cy - 1.5f, hw - 5, hh - 5, r - 4); },
         [=](float, float y) { return mix(rgb(255, 255, 255), rgb(200, 200, 200), clamp01((y - (cy - hh)) / (2 * hh))); });
  const float span = 2 * hh - 30.0f;
  for (int i = 0; i < ridges; ++i) {
    const float ry = cy - hh + 15.0f + span * (i + 0.5f) / ridges;
    p.fill([=](float x, float y) { return box(x, y, cx, ry + 2, hw - 16, 2.5f, 2.5f); }, rgb(255, 255, 255), 0.8f);
    p.fill([=](float x, float y) { return box(x, y, cx, ry, hw - 16, 3.0f, 3.0f); }, rgb(96, 96, 96));
  }
  p.fill([=](float x, float y) { return box(x, y, cx, cy + hh + h * 0.04f, hw * 0.5f, h * 0.035f, h * 0.03f); },
         rgb(90, 90, 90));
  return p;
}

// The steering wheel: a rim with a grip mark at the top, three spokes and a
// hub; the interface turns it as the truck steers.
Picture steeringWheel() {
  constexpr int S = 256;
  constexpr float C = 128;
  Picture p(S, S);
  const auto rim = [](float x, float y) { return std::fabs(circle(x, y, C, C, 100)) - 17.0f; };
  p.shadow(rim, 10.0f, 0.4f);
  p.fill(rim, [](float, float y) { return mix(rgb(92, 98, 112), rgb(34, 38, 48), clamp01((y - 20) / 216)); });
  p.fill([](float x, float y) { return std::max(std::fabs(circle(x, y, C, C, 106)) - 4.0f, y - 100.0f); },
         rgb(255, 255, 255), 0.25f);
  const auto spokes = [](float x, float y) {
    const float across = unite(segment(x, y, 40, C + 8, C, C, 13), segment(x, y, 216, C + 8, C, C, 13));
    return unite(across, segment(x, y, C, C, C, 218, 13));
  };
  p.fill(spokes, [](float, float y) { return mix(rgb(120, 126, 140), rgb(60, 66, 80), clamp01((y - 100) / 120)); });
  p.fill([](float x, float y) { return circle(x, y, C, C, 34); }, rgb(44, 48, 60));
  p.fill([](float x, float y) { return circle(x, y, C, C - 2, 27); },
         [](float, float y) { return mix(rgb(140, 146, 160), rgb(70, 76, 90), clamp01((y - 100) / 56)); });
  p.fill([](float x, float y) { return circle(x, y, C, C, 10); }, kSun);
  p.fill([rim](float x, float y) { return std::max(rim(x, y), std::max(std::fabs(x - C) - 12.0f, y - C)); }, kSun);
  return p;
}

// The coin: gold with a darker rim, a raised ring and a shine, any size.
Picture coin(int size) {
  Picture p(size, size);
  const float c = size * 0.5f, r = size * 0.46f;
  p.fill([=](float x, float y) { return circle(x, y, c, c, r); }, scaled(kGold, 0.72f));
  p.fill([=](float x, float y) { return circle(x, y, c, c - size * 0.02f, r * 0.86f); },
         [=](float, float y) { return mix(rgb(255, 232, 120), kGold, clamp01((y - c * 0.4f) / size)); });
  p.fill([=](float x, float y) { return std::fabs(circle(x, y, c, c, r * 0.62f)) - size * 0.035f; },
         scaled(kGold, 0.78f));
  p.fill([=](float x, float y) { return box(x, y, c, c, size * 0.07f, size * 0.16f, size * 0.04f); },
         scaled(kGold, 0.74f));
  p.fill([=](float x, float y) { return segment(x, y, c - r * 0.55f, c - r * 0.2f, c - r * 0.2f, c - r * 0.55f, size * 0.05f); },
         kWhite, 0.55f);
  return p;
}

// The title's emblem: a round badge with the truck seen from the side.
Picture emblem() {
  constexpr int S = 256;
  Picture p(S, S);
  const auto disc = [](float x, float y) { return circle(x, y, 128, 124, 112); };
  p.shadow(disc, 14.0f, 0.45f);
  p.fill(disc, kWhite);
  p.fill([](float x, float y) { return circle(x, y, 128, 124, 102); },
         [](float, float y) { return mix(rgb(120, 196, 250), rgb(64, 140, 220), clamp01((y - 30) / 150)); });
  // Ground and road.
  p.fill([](float x, float y) { return std::max(circle(x, y, 128, 124, 102), 168 - y); }, kGo);
  p.fill([](float x, float y) { return std::max(circle(x, y, 128, 124, 102), std::fabs(y - 186) - 10); }, rgb(70, 74, 82));
  // The truck: body, cab, window, wheels.
  p.fill([](float x, float y) { return box(x, y, 104, 138, 52, 30, 7); }, kSun);
  p.fill([](float x, float y) { return box(x, y, 104, 126, 44, 5, 2); }, scaled(kSun, 0.85f));
  p.fill([](float x, float y) { return box(x, y, 178, 146, 24, 22, 6); }, rgb(236, 238, 242));
  p.fill([](float x, float y) { return box(x, y, 184, 138, 13, 9, 3); }, kNight);
  p.fill([](float x, float y) { return box(x, y, 134, 168, 78, 5, 2); }, rgb(90, 94, 104));
  for (float wx : {76.0f, 112.0f, 180.0f}) {
    p.fill([wx](float x, float y) { return circle(x, y, wx, 176, 15); }, kInk);
    p.fill([wx](float x, float y) { return circle(x, y, wx, 176, 6); }, rgb(200, 204, 210));
  }
  p.fill([](float x, float y) { return box(x, y, 182, 118, 6, 4, 2); }, rgb(255, 150, 30));
  // A bin being lifted, and a leaf of litter.
  p.fill([](float x, float y) { return box(x, y, 40, 150, 12, 16, 3); }, kGo);
  p.fill([](float x, float y) { return box(x, y, 40, 132, 14, 3, 1.5f); }, scaled(kGo, 0.7f));
  return p;
}

// A level card's picture: a street of the town under the level's sky.
Picture levelPicture(int level) {
  constexpr int W = 320, H = 200;
  Picture p(W, H);
  uint32_t seed = 2166136261u ^ static_cast<uint32_t>(level * 7919);
  auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  static const Rgb skies[8][2] = {
      {{0.52f, 0.78f, 0.98f}, {0.85f, 0.93f, 1.0f}}, {{0.45f, 0.72f, 0.95f}, {0.95f, 0.9f, 0.8f}},
      {{0.98f, 0.62f, 0.38f}, {1.0f, 0.86f, 0.6f}},  {{0.4f, 0.62f, 0.9f}, {0.8f, 0.9f, 0.98f}},
      {{0.58f, 0.5f, 0.85f}, {0.98f, 0.72f, 0.6f}},  {{0.38f, 0.7f, 0.9f}, {0.9f, 0.97f, 0.95f}},
      {{0.95f, 0.5f, 0.35f}, {0.99f, 0.8f, 0.5f}},   {{0.22f, 0.28f, 0.55f}, {0.62f, 0.5f, 0.75f}},
  };
  const Rgb top = skies[(level - 1) % 8][0], low = skies[(level - 1) % 8][1];
  p.fill([](float, float) { return -1.0f; }, [&](float, float y) { return mix(top, low, clamp01(y / 140.0f)); });
  // Far hills, then the houses of the street.
  p.fill([](float x, float y) { return 118 + 10 * std::sin(x * 0.03f) - y; }, mix(kGo, low, 0.45f));
  static const Rgb walls[] = {rgb(236, 222, 196), rgb(214, 120, 92), rgb(240, 200, 120), rgb(170, 196, 214),
                              rgb(226, 170, 150), rgb(200, 210, 170)};
  const bool night = level == 8;
  for (float x = -10.0f; x < W;) {
    const float w = 44 + random() * 40, h = 46 + random() * 56;
    const Rgb wall = walls[static_cast<int>(random() * 6) % 6];
    const float x0 = x, base = 152;
    p.fill([=](float px, float py) { return box(px, py, x0 + w * 0.5f, base - h * 0.5f, w * 0.5f - 1, h * 0.5f, 1.5f); },
           scaled(wall, night ? 0.55f : 1.0f));
    p.fill([=](float px, float py) { return box(px, py, x0 + w * 0.5f, base - h - 2, w * 0.5f + 2, 4, 1.5f); },
           scaled(wall, night ? 0.4f : 0.7f));
    for (float wy = base - h + 10; wy < base - 22; wy += 18) {
      for (float wx = x0 + 8; wx + 10 < x0 + w - 4; wx += 16) {
        const bool lit = night ? random() < 0.7f : false;
        p.fill([=](float px, float py) { return box(px, py, wx + 5, wy + 6, 5, 6, 1); },
               lit ? rgb(255, 214, 120) : rgb(70, 96, 130));
      }
    }
    p.fill([=](float px, float py) { return box(px, py, x0 + w * 0.5f, base - 9, 6, 9, 1); }, rgb(92, 64, 48));
    x += w + 2 + random() * 8;
  }
  // Pavement, road and its markings.
  p.fill([](float, float y) { return 152 - y; }, rgb(196, 196, 190));
  p.fill([](float, float y) { return 162 - y; }, rgb(64, 68, 76));
  p.fill([](float x, float y) { return std::max(std::fabs(y - 182) - 2.0f, std::fabs(std::fmod(x, 40.0f) - 20) - 10); },
         rgb(240, 240, 230));
  // The truck on its round, smaller the higher the level (it has further to go).
  const float tx = 40 + (level - 1) * 30.0f;
  p.fill([=](float x, float y) { return box(x, y, tx, 160, 26, 14, 4); }, kSun);
  p.fill([=](float x, float y) { return box(x, y, tx + 34, 164, 11, 10, 3); }, rgb(236, 238, 242));
  p.fill([=](float x, float y) { return box(x, y, tx + 37, 160, 6, 4, 1.5f); }, kNight);
  for (float wx : {tx - 14, tx + 8, tx + 34}) {
    p.fill([wx](float x, float y) { return circle(x, y, wx, 176, 7); }, kInk);
  }
  return p;
}

// An age-rating badge: a rounded square in the rating's colour, the age and
// a "+" in the game's font, white with a soft shadow.
Picture ageBadge(const Font& font, int age, Rgb colour) {
  constexpr int S = 128;
  Picture p(S, S);
  const auto square = [](float x, float y) { return box(x, y, 64, 62, 56, 54, 22); };
  p.shadow(square, 8.0f, 0.35f);
  p.fill(square, kWhite);
  p.fill([](float x, float y) { return box(x, y, 64, 62, 50, 48, 17); },
         [colour](float, float y) { return mix(scaled(colour, 1.12f), scaled(colour, 0.86f), clamp01((y - 14) / 96)); });
  const std::string text = std::to_string(age) + "+";
  const float px = age >= 10 ? 58.0f : 68.0f;
  // Drawn a few times a pixel apart: the age reads bold, as a badge's must.
  for (float dx : {-1.0f, 0.0f, 1.0f}) font.draw(p, text, px, 64 + dx, 85, rgb(0, 0, 0), 0.12f);
  for (float dx : {-1.2f, 0.0f, 1.2f}) font.draw(p, text, px, 64 + dx, 82, kWhite);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make-pictures ASSET_ROOT FONT\n";
    return 2;
  }
  const std::string root = argv[1];
  Font font;
  if (!font.load(argv[2])) {
    std::cerr << "make-pictures: cannot read the font " << argv[2] << "\n";
    return 1;
  }
  stbi_write_png_compression_level = 9;
  int failures = 0;
  auto save = [&](const Picture& p, const std::string& name) {
    const std::string path = root + "/" + name;
    if (!p.save(path)) {
      std::cerr << "make-pictures: cannot write " << path << "\n";
      ++failures;
    }
  };
  save(playIcon(), "pictures/ui/play.png");
  save(gearIcon(), "pictures/ui/settings.png");
  save(powerIcon(), "pictures/ui/quit.png");
  save(arrowIcon(false), "pictures/ui/back.png");
  save(arrowIcon(true), "pictures/ui/next.png");
  save(lockIcon(), "pictures/ui/lock.png");
  save(videoIcon(), "pictures/ui/video.png");
  save(checkIcon(), "pictures/ui/check.png");
  save(paintIcon(), "pictures/ui/paint.png");
  save(starIcon(), "pictures/ui/star.png");
  save(musicIcon(), "pictures/ui/music.png");
  save(pauseIcon(), "pictures/ui/pause.png");
  save(binIcon(), "pictures/ui/bin.png");
  save(cameraIcon(), "pictures/ui/camera.png");
  save(retryIcon(), "pictures/ui/retry.png");
  save(homeIcon(), "pictures/ui/home.png");
  save(crossIcon(), "pictures/ui/cross.png");
  save(steerIcon(false), "pictures/ui/steer_left.png");
  save(steerIcon(true), "pictures/ui/steer_right.png");
  save(pedal(160, 200, 5), "pictures/ui/throttle.png");
  save(pedal(180, 150, 3), "pictures/ui/brake.png");
  save(steeringWheel(), "pictures/ui/wheel.png");
  save(coin(96), "pictures/ui/coin.png");
  save(emblem(), "pictures/ui/emblem.png");
  for (int level = 1; level <= 8; ++level) save(levelPicture(level), "pictures/ui/level" + std::to_string(level) + ".png");
  save(ageBadge(font, 8, kGo), "My/Textrues/8.png");
  save(ageBadge(font, 12, kBlue), "My/Textrues/12.png");
  save(ageBadge(font, 16, rgb(214, 106, 16)), "My/Textrues/16.png");
  save(ageBadge(font, 18, kRed), "My/Textrues/18.png");
  return failures ? 1 : 0;
}
