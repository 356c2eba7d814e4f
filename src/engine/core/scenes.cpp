/*
 * Keeps scenes in the order they were added, so an index stays valid once given, and turns a load
 * request into a pending index instead of switching at once.
 */
#include "platform/scenes.h"

namespace bd {

int Scenes::add(SceneEntry entry) {
  entries_.push_back(std::move(entry));
  return static_cast<int>(entries_.size()) - 1;
}

int Scenes::indexOf(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const SceneEntry* Scenes::at(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[index];
}

void Scenes::load(const std::string& name) {
  int index = indexOf(name);
  if (index >= 0) {
    pending_ = index;
  } else if (onUnknownScene) {
    onUnknownScene(name);
  }
}

void Scenes::load(int buildIndex) {
  if (at(buildIndex)) {
    pending_ = buildIndex;
  } else if (onUnknownScene) {
    onUnknownScene("#" + std::to_string(buildIndex));
  }
}

void LaunchHooks::add(Hook hook) { const_cast<std::vector<Hook>&>(all()).push_back(hook); }

// Built on first use, so a hook added from another file's static initialiser finds the list ready
// whatever order those run in.
const std::vector<LaunchHooks::Hook>& LaunchHooks::all() {
  static std::vector<Hook> hooks;
  return hooks;
}

}  // namespace bd
