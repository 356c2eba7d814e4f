/*
 * Decodes UTF-8 text into code points and keeps the glyph bitmaps for them in one texture. After
 * load succeeds, glyph looks in the map, and on a miss rasterises the shape, asks place for a spot
 * and uploads the pixels there. When no spot is left, full_ stays set and further misses return
 * null, while glyphs already cached are still served, until beginFrame empties the cache.
 */
#include "backend/gl/font_atlas.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

#include "backend/gl/gl_util.h"

namespace bd {

namespace {
constexpr int kAtlasSize = 2048;
constexpr int kPadding = 1;
}  // namespace

struct FontAtlas::FontInfo {
  stbtt_fontinfo font;
};

FontAtlas::FontAtlas() : info_(std::make_unique<FontInfo>()) {}

FontAtlas::~FontAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool FontAtlas::load(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read the font " + path;
    return false;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info_->font, data.data(), offset)) {
    why = "not a TrueType font: " + path;
    return false;
  }
  fontData_ = std::move(data);
  // The font keeps pointers into the data: initialise again on its final home.
  stbtt_InitFont(&info_->font, fontData_.data(), offset);

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  std::vector<unsigned char> blank(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, blank.data());
  gl::useLinearClamped();
  return true;
}

// Pointers returned by glyph dangle once the map is cleared, so none may be kept across this call.
// The texture is not wiped: with the shelf back at the corner, new bitmaps overwrite old ones.
void FontAtlas::beginFrame() {
  if (!full_) return;
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  full_ = false;
}

// Fills rows from left to right, each as tall as its tallest bitmap. With shelfX_ at 2030, a glyph
// 20 wide would reach 2051, past 2048, so it starts a new row below.
bool FontAtlas::place(int w, int h, int& x, int& y) {
  if (shelfX_ + w + kPadding > kAtlasSize) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kPadding > kAtlasSize || w + kPadding > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPadding;
  if (h > shelfHeight_) shelfHeight_ = h;
  return true;
}

FontAtlas::Metrics FontAtlas::metrics(int pixelSize) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
  float s = stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(pixelSize));
  // descent is negative, so subtracting it adds its depth to the line height.
  return Metrics{ascent * s, descent * s, (ascent - descent + gap) * s};
}

const FontAtlas::Glyph* FontAtlas::glyph(uint32_t codepoint, int pixelSize) {
  const uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  if (full_ || !loaded()) return nullptr;

  const stbtt_fontinfo* f = &info_->font;
  int index = stbtt_FindGlyphIndex(f, static_cast<int>(codepoint));
  float s = stbtt_ScaleForMappingEmToPixels(f, static_cast<float>(pixelSize));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(f, index, &advance, &bearing);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(f, index, s, s, &x0, &y0, &x1, &y1);
  Glyph g;
  g.advance = advance * s;
  const int w = x1 - x0, h = y1 - y0;
  // A blank such as the space has an empty box: it takes no atlas room but is still cached for its
  // advance.
  if (w > 0 && h > 0) {
    int ax = 0, ay = 0;
    if (!place(w, h, ax, ay)) {
      full_ = true;
      return nullptr;
    }
    scratch_.assign(static_cast<size_t>(w) * h, 0);
    stbtt_MakeGlyphBitmap(f, scratch_.data(), w, h, w, s, s, index);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are packed w bytes apart; at GL's default alignment of 4, a glyph 13 wide would be read
    // 16 bytes a row and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w, h, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
    g.uv0 = glm::vec2(ax, ay) / static_cast<float>(kAtlasSize);
    g.uv1 = glm::vec2(ax + w, ay + h) / static_cast<float>(kAtlasSize);
    g.offset = glm::vec2(x0, y0);
    g.size = glm::vec2(w, h);
  }
  return &glyphs_.emplace(key, g).first->second;
}

uint32_t nextCodepoint(std::string_view text, size_t& pos) {
  const auto c = static_cast<unsigned char>(text[pos]);
  const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra <= 0 || pos + extra >= text.size()) {
    ++pos;
    return extra == 0 ? c : 0xFFFD;
  }
  // Keeps the lead byte's payload bits. For E4 B8 AD, extra is 2 and the mask 0x0F leaves 4; the
  // next bytes make it 0x138, then 0x4E2D.
  uint32_t cp = c & (0x7F >> (extra + 1));
  for (int i = 1; i <= extra; ++i) {
    const auto cc = static_cast<unsigned char>(text[pos + i]);
    // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh by the
    // next call.
    if ((cc & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

}  // namespace bd
