#pragma once
// Resources loaded by path from assets/: text and pictures. A path is the
// game's own ("My/lang/zh"); the file may carry an extension (.txt, .png).
#include <optional>
#include <string>

#include "platform/value.h"

namespace bd {

class Resources {
 public:
  explicit Resources(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }

  // The full path of an existing file for path, trying the usual extensions.
  std::optional<std::string> locate(const std::string& path) const;
  std::optional<std::string> loadText(const std::string& path) const;
  // A picture as a sprite that fills its whole texture; null when missing.
  SpritePtr loadSprite(const std::string& path) const;

 private:
  std::string root_;
};

// The assets folder: --assets, $BINDAY_ASSETS, next to the executable, or the source tree.
std::string findAssetRoot(const std::string& overridePath, const std::string& executablePath);

}  // namespace bd
