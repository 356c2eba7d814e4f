#pragma once
// The strip over every screen that tells the player about the save: it stays
// while the save cannot be written and goes once a save succeeds; a damaged
// save that was restored at launch is told there once, for a few seconds.
// The strip and its texts are assets (scenes/parts/save_notice.json).
#include <map>
#include <string>

#include "platform/handle.h"
#include "platform/widgets.h"

namespace bd {

class Engine;
class PrefStore;
class Resources;

class SaveNotice {
 public:
  static constexpr const char* kFile = "scenes/parts/save_notice.json";
  static constexpr double kRestoredSeconds = 8.0;

  // Reads the strip and its texts; a damaged file is a SceneError, a missing one leaves the strip out.
  void load(Resources& resources);
  // Once a frame: shows, changes or hides the strip (rebuilt after a scene load).
  void update(Engine& engine, PrefStore& prefs);
  // What the strip says now; "" when it is hidden.
  const std::string& shown() const { return shown_; }

 private:
  std::string wanted(Engine& engine, PrefStore& prefs);

  std::string sceneText_;
  // Texts by language ("zh", "en") and then by name (saveFailed, restoredBackup, restoredEmpty).
  std::map<std::string, std::map<std::string, std::string>> texts_;
  Ref<Text> message_;
  std::string shown_;
  double restoredUntil_ = -1.0;  // unscaled time; -1 until the first frame
};

}  // namespace bd
