#pragma once
// One TrueType font (the first face of a .ttf or .ttc) rasterised on demand
// into a single-channel atlas texture, glyph by glyph at the pixel sizes the
// interface asks for. Chinese texts need thousands of possible glyphs, so
// nothing is baked ahead.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backend/gl/gl_api.h"
#include <glm/glm.hpp>

namespace bd {

class FontAtlas {
 public:
  struct Glyph {
    glm::vec2 uv0{0.0f}, uv1{0.0f};  // in the atlas; empty for blanks
    glm::vec2 offset{0.0f};          // top-left of the bitmap from the pen, pixels, y down
    glm::vec2 size{0.0f};            // bitmap, pixels
    float advance = 0.0f;            // pixels
  };
  struct Metrics {
    float ascent = 0, descent = 0, lineHeight = 0;  // pixels; descent negative
  };

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Reads the font file; false (and why) when it cannot be used.
  bool load(const std::string& path, std::string& why);
  bool loaded() const { return !fontData_.empty(); }

  // Drops every glyph if the atlas filled up during the last frame.
  void beginFrame();
  // The glyph at a whole pixel size; null when the atlas is full this frame.
  const Glyph* glyph(uint32_t codepoint, int pixelSize);
  Metrics metrics(int pixelSize) const;
  GLuint texture() const { return texture_; }

 private:
  bool place(int w, int h, int& x, int& y);

  std::vector<unsigned char> fontData_;
  struct FontInfo;
  std::unique_ptr<FontInfo> info_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  GLuint texture_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool full_ = false;
  std::vector<unsigned char> scratch_;
};

// Decodes one UTF-8 code point at pos and moves past it; U+FFFD for bad bytes.
uint32_t nextCodepoint(std::string_view text, size_t& pos);

}  // namespace bd
