/*
 * Builds shader programs and loads pictures into textures that are kept by path. buildProgram
 * compiles both stages before linking, and on failure frees what it made and passes the driver's
 * log back. TextureCache uploads a picture on its first get and answers later calls from the map;
 * paths that fail to load share the single white texture, which the other methods must tell apart
 * from textures an entry owns.
 */
#include "backend/gl/gl_util.h"

#include <vector>

#include <stb/stb_image.h>

#include "platform/resources.h"

namespace bd::gl {

namespace {

GLuint compile(GLenum type, const char* source, std::string& why) {
  GLuint shader = glCreateShader(type);
  // GL joins the strings in order, so the prelude's #version comes first, as GLSL requires; a
  // source must not carry its own.
  const char* parts[] = {kShaderPrelude, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    why = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

void useLinearClamped() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& why) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, why);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, why);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Shaders still attached are only marked for deletion here; GL frees them together with the
  // program, so the failure path below needs to delete only the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    why = std::string("link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

TextureCache::~TextureCache() {
  for (auto& [path, e] : entries_) {
    // Several failed paths can hold the white texture's id, so it is skipped here and deleted once
    // after the loop. The GL context must still be current at this point.
    if (e.id && e.id != white_.id) glDeleteTextures(1, &e.id);
  }
  if (white_.id) glDeleteTextures(1, &white_.id);
}

GLuint TextureCache::white() {
  if (!white_.id) {
    const unsigned char pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_.id);
    glBindTexture(GL_TEXTURE_2D, white_.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    white_.width = white_.height = 1;
  }
  return white_.id;
}

void TextureCache::setTrilinear(bool on) {
  if (on == trilinear_) return;
  trilinear_ = on;
  for (auto& [path, e] : entries_) {
    // White has a single level and no mipmaps; a mipmap filter would make it incomplete, and it
    // would sample as black.
    if (!e.id || e.id == white_.id) continue;
    glBindTexture(GL_TEXTURE_2D, e.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, on ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  }
}

// The reference stays good as long as the cache does: entries are not erased, and an unordered_map
// keeps its elements in place when it grows. A first load also changes the bound 2D texture.
const TextureCache::Entry& TextureCache::get(const std::string& path) {
  auto it = entries_.find(path);
  if (it != entries_.end()) return it->second;
  Entry e;
  if (auto file = resources_.locate(path)) {
    stbi_set_flip_vertically_on_load(1);
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand every picture to RGBA, whatever the file holds, to match the
    // upload format below.
    if (unsigned char* pixels = stbi_load(file->c_str(), &w, &h, &channels, 4)) {
      glGenTextures(1, &e.id);
      glBindTexture(GL_TEXTURE_2D, e.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      glGenerateMipmap(GL_TEXTURE_2D);
      // Never anisotropic: software renderers stall on it.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      stbi_image_free(pixels);
      e.width = w;
      e.height = h;
    }
  }
  // The failure is stored as well, so a missing picture is looked for on disk once, not at every
  // draw.
  if (!e.id) {
    e.id = white();
    e.width = e.height = 1;
  }
  return entries_.emplace(path, e).first->second;
}

}  // namespace bd::gl
