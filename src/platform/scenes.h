#pragma once
// Scenes by name and build index. A load replaces the current scene at the
// end of the frame in which it was asked for (after the asking operation has
// finished); objects kept across loads survive it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bd {

struct SceneEntry {
  std::string name;
  std::string file;  // scene data, relative to the asset root
};

class Scenes {
 public:
  int add(SceneEntry entry);  // returns the build index
  int indexOf(const std::string& name) const;  // -1 when unknown
  const SceneEntry* at(int index) const;
  const std::vector<SceneEntry>& all() const { return entries_; }

  // Asks for a load; the last request of a frame wins.
  void load(const std::string& name);
  void load(int buildIndex);
  void reloadCurrent() { load(activeIndex_); }

  const std::string& activeName() const { return activeName_; }
  int activeIndex() const { return activeIndex_; }
  std::optional<int> pending() const { return pending_; }
  int loadsCompleted() const { return loadsCompleted_; }
  // Told about a load asked for a scene the build does not have (the engine logs it).
  std::function<void(const std::string&)> onUnknownScene;

 private:
  friend class Engine;
  std::vector<SceneEntry> entries_;
  std::optional<int> pending_;
  std::string activeName_;
  int activeIndex_ = -1;
  int loadsCompleted_ = 0;
};

// Static operations that run once per launch, after the first scene has loaded.
class LaunchHooks {
 public:
  using Hook = void (*)(class Engine&);
  static void add(Hook hook);
  static const std::vector<Hook>& all();
};

#define BD_AFTER_FIRST_SCENE_LOAD(fn) \
  namespace {                         \
  [[maybe_unused]] const bool bd_launch_hook_##fn = (::bd::LaunchHooks::add(&fn), true); \
  }

}  // namespace bd
