#pragma once
// One engine for a whole fuzzing run: each input's objects are built, then
// destroyed again, so that the run does not grow.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "support/test_world.h"

namespace bd::fuzz {

inline test::TestWorld& world() {
  static test::TestWorld* w = new test::TestWorld();
  return *w;
}

// A scene file's text: objects or a SceneError; anything else that escapes the loader is a fault.
inline void loadScene(const std::string& text) {
  test::TestWorld& w = world();
  try {
    w.engine().buildFromText(text, "scenes/fuzz.json");
  } catch (const SceneError&) {
  } catch (const std::exception& e) {
    std::fprintf(stderr, "escaped the loader: %s\n", e.what());
    std::abort();
  }
  for (Object* root : w.engine().roots()) w.engine().destroy(root);
  // Objects go at the end of a frame. Their starts run first and may stop on
  // what the scene lacks (no bridge): the game stops such a run naming the
  // scene, which is no fault of the loader's.
  try {
    w.engine().frame(0.0);
  } catch (const std::exception&) {
  }
}

}  // namespace bd::fuzz
