#include "platform/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/render.h"

namespace fs = std::filesystem;

namespace bd {

std::optional<std::string> Resources::locate(const std::string& path) const {
  // Resource paths never climb out of the asset folder.
  if (path.find("..") != std::string::npos) return std::nullopt;
  for (const char* ext : {"", ".txt", ".png", ".json"}) {
    fs::path p = fs::path(root_) / (path + ext);
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

std::optional<std::string> Resources::loadText(const std::string& path) const {
  auto file = locate(path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

SpritePtr Resources::loadSprite(const std::string& path) const {
  auto file = locate(path);
  if (!file) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = path;
  // Headless builds do not decode pictures; the size is read when drawn.
  sprite->rect = glm::vec4(0, 0, 64, 64);
  sprite->textureSize = glm::vec2(64, 64);
  return sprite;
}

std::string findAssetRoot(const std::string& overridePath, const std::string& executablePath) {
  if (!overridePath.empty()) return overridePath;
  if (const char* env = std::getenv("BINDAY_ASSETS"); env && *env) return env;
  std::error_code ec;
  // The program's own file, however it was started (through PATH, a link, a
  // relative path from another folder); the name it was called by otherwise.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) exe = executablePath.empty() ? fs::path() : fs::weakly_canonical(fs::path(executablePath), ec);
  if (!exe.empty()) {
    const fs::path bin = exe.parent_path();
    // Beside it (a copied folder), above it (build/binday in the checkout),
    // or installed: PREFIX/bin/binday with PREFIX/share/binday.
    for (fs::path candidate : {bin / "assets", bin.parent_path() / "assets", bin.parent_path() / "share" / "binday",
                               bin.parent_path() / "share" / "binday" / "assets"}) {
      if (fs::is_directory(candidate / "scenes", ec)) return candidate.lexically_normal().string();
    }
  }
  return BINDAY_ASSET_DIR;
}

}  // namespace bd
