/*
 * Keeps two tables by name: the shaders with the properties each accepts, filled with three
 * built-in entries on construction, and the render textures created at run time. Lookups give null
 * for an unknown name.
 */
#include "platform/render_settings.h"

#include <algorithm>

namespace bd {

bool ShaderInfo::accepts(const std::string& property) const {
  return std::find(properties.begin(), properties.end(), property) != properties.end();
}

RenderSettings::RenderSettings() {
  addShader({"Standard", {"_Color", "_MainTex"}});
  // The sweeping light band over interface images.
  addShader({"lustrebox/Flowlight",
             {"_MainTex", "_FlowlightColor", "_MoveSpeed", "_Tiling", "_AmScale", "_WidthRate", "_HeightRate",
              "_XOffset", "_YOffset", "_ClipSoftX", "_ClipSoftY", "_Width"}});
  // A surface that shows its planar reflection texture.
  addShader({"FX/MirrorReflection", {"_Color", "_MainTex", "_ReflectionTex", "_ProjMatrix"}});
}

const ShaderInfo* RenderSettings::findShader(const std::string& name) const {
  auto it = shaders_.find(name);
  return it == shaders_.end() ? nullptr : &it->second;
}

// A shader added under a name already present replaces the earlier entry.
void RenderSettings::addShader(ShaderInfo shader) {
  std::string name = shader.name;
  shaders_[name] = std::move(shader);
}

RenderTexturePtr RenderSettings::createRenderTexture(const std::string& name, int width, int height, int depthBits) {
  auto t = std::make_shared<RenderTexture>();
  t->name = name;
  t->width = width;
  t->height = height;
  t->depthBits = depthBits;
  // A power of two has a single bit set: 256 & 255 is 0, while 384 & 383 leaves 256. The tests
  // above zero are needed because 0 would pass the bit test.
  t->powerOfTwo = width > 0 && height > 0 && (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
  textures_[name] = t;
  return t;
}

void RenderSettings::releaseRenderTexture(const RenderTexturePtr& texture) {
  if (!texture) return;
  auto it = textures_.find(texture->name);
  // Compares the texture as well as the name: once a name has been created again, releasing the
  // older texture must leave the newer one registered.
  if (it != textures_.end() && it->second == texture) textures_.erase(it);
}

RenderTexturePtr RenderSettings::findRenderTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace bd
