#pragma once
// Small OpenGL helpers of the window backend: programs from source and a
// cache of textures loaded from the assets folder.
#include <string>
#include <unordered_map>

#include "backend/gl/gl_api.h"

namespace bd {

class Resources;

namespace gl {

// Compiles and links a program, each source after kShaderPrelude; 0 and the
// driver's log in why on failure.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& why);

// The bound 2D texture filtered linearly, without mipmaps, and clamped at its
// edges: pictures the game makes itself (the font atlas, the blob shadow).
void useLinearClamped();

// Textures by resource path, decoded once with mipmaps and repeat wrapping.
// Pictures are flipped on load so that v = 0 is the bottom row, the way
// sprite rectangles count. A missing or unreadable picture maps to white.
class TextureCache {
 public:
  struct Entry {
    GLuint id = 0;
    int width = 0, height = 0;
  };

  explicit TextureCache(const Resources& resources) : resources_(resources) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  const Entry& get(const std::string& path);
  GLuint white();
  // How pictures shrunk with distance are read: from the two nearest of their
  // smaller copies, blended, or from the nearest one only. Applies to every
  // picture loaded, now and later.
  void setTrilinear(bool on);

 private:
  const Resources& resources_;
  bool trilinear_ = true;
  std::unordered_map<std::string, Entry> entries_;
  Entry white_;
};

}  // namespace gl
}  // namespace bd
