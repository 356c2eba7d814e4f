/*
 * Builds the progress-store keys that depend on a level, a point or an id by joining fixed text
 * and numbers, and lists the guide markers through the same builders. The builders check no
 * ranges, and a changed spelling would no longer find progress saved earlier.
 */
#include "core/keys.h"

namespace bd::keys {

std::string car(int index) { return "car" + std::to_string(index); }
std::string levelUnlock(int level) { return "level" + std::to_string(level) + " unlock"; }
std::string levelCars(int level) { return "level" + std::to_string(level) + " cars"; }
std::string levelCompleted(int level) { return "level" + std::to_string(level) + " is completed"; }
std::string levelActive(int level) { return "level" + std::to_string(level) + " is active"; }

std::string pointActive(int level, int point) {
  if (level == 2 && point == 2) return std::string(kPoint2IsDisable);
  return "level" + std::to_string(level) + " point" + std::to_string(point) + " is active";
}

std::string pointKey(int level, int point) {
  if (level == 1) return {};
  if (level == 2) return "garbagecollectpoint" + std::to_string(point);
  return "garbagecollelv" + std::to_string(level) + "p" + std::to_string(point);
}

std::string budan(std::string_view id) { return "budan" + std::string(id); }
std::string freeLevel(int level) { return "freelevel" + std::to_string(level); }

const std::vector<std::string>& guideMarkers() {
  // Built on the first call and then shared, so the returned reference stays valid.
  static const std::vector<std::string> markers = [] {
    std::vector<std::string> out;
    // Level 2's second-point marker has always been cleared before its first.
    out = {levelActive(1), pointActive(2, 2), levelActive(2)};
    for (int level = 3; level <= kLevelCount; ++level) {
      out.push_back(levelActive(level));
      // Starts at 2 because levelActive already marks point 1. Levels 3 to 8 add 3 + 4 + 5 + 3 + 3
      // + 3 = 21 markers to the 3 above, 24 in all.
      for (int point = 2; point <= kPointsInLevel[level]; ++point) out.push_back(pointActive(level, point));
    }
    return out;
  }();
  return markers;
}

}  // namespace bd::keys
