#pragma once
// The engine's rendering state (Engine::renderSettings) the game may read or change: the per-pixel light
// count, the shaders known by name (with the properties each accepts) and the
// render textures the game created, by name, so the window backend can find
// the texture a material or a camera names.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bd {

struct ShaderInfo {
  std::string name;
  std::vector<std::string> properties;
  bool accepts(const std::string& property) const;
};

struct RenderTexture {
  std::string name;
  int width = 0;
  int height = 0;
  int depthBits = 0;
  bool powerOfTwo = false;
};
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

class RenderSettings {
 public:
  RenderSettings();

  int pixelLightCount() const { return pixelLightCount_; }
  void setPixelLightCount(int n) { pixelLightCount_ = n < 0 ? 0 : n; }

  // Share of their full particle counts the effects throw, 0..1: the
  // window's quality preset sets it (fewer on the cheap one); headless all.
  float particleShare() const { return particleShare_; }
  void setParticleShare(float share) { particleShare_ = share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share); }

  // Null when no shader has that name.
  const ShaderInfo* findShader(const std::string& name) const;
  void addShader(ShaderInfo shader);

  // Creates (or replaces) the render texture of that name.
  RenderTexturePtr createRenderTexture(const std::string& name, int width, int height, int depthBits);
  // Forgets the texture, unless its name has since been given to another one.
  void releaseRenderTexture(const RenderTexturePtr& texture);
  RenderTexturePtr findRenderTexture(const std::string& name) const;
  size_t renderTextureCount() const { return textures_.size(); }

 private:
  int pixelLightCount_ = 4;
  float particleShare_ = 1.0f;
  std::map<std::string, ShaderInfo> shaders_;
  std::map<std::string, RenderTexturePtr> textures_;
};

}  // namespace bd
