#pragma once
// One engine for a whole fuzzing run: each input's objects are built, then
// destroyed again, so that the run does not grow.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/constant.h"
#include "support/test_world.h"

namespace bd::fuzz {

inline test::TestWorld& world() {
  static test::TestWorld* w = new test::TestWorld();
  return *w;
}

// The town is half a megabyte of valid scenery (thousands of objects): an
// input that includes it takes a second to build, and a run that meets a few
// such inputs tries a handful a second. A mutation can only change the
// including file, never the part, so such inputs are left out: the seeds hold
// the game's smaller parts themselves (their content is mutated too), and the
// game's own tests load the town.
constexpr std::uintmax_t kLargestIncludedPart = 64 * 1024;

inline bool includesLargePart(const std::string& text) {
  if (text.find("include") == std::string::npos) return false;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("include") || !doc["include"].is_array()) return false;
  for (const nlohmann::json& entry : doc["include"]) {
    const nlohmann::json* name = &entry;
    if (entry.is_object() && entry.contains("file")) name = &entry["file"];
    if (!name->is_string()) continue;
    for (const char* ext : {"", ".json"}) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(world().engine().resources().root() + "/scenes/" +
                                                       name->get<std::string>() + ext, ec);
      if (!ec && size > kLargestIncludedPart) return true;
    }
  }
  return false;
}

// A scene file's text: objects or a SceneError; anything else that escapes
// the loader is a fault. Returns -1 (libFuzzer: not worth keeping) for an
// input left out.
inline int loadScene(const std::string& text) {
  if (includesLargePart(text)) return -1;
  test::TestWorld& w = world();
  try {
    w.engine().buildFromText(text, "scenes/fuzz.json");
  } catch (const SceneError&) {
  } catch (const NoBridgeError&) {
    // An object woken as it is built called the bridge, and the scene has
    // none: the game stops such a run naming the scene.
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
  return 0;
}

}  // namespace bd::fuzz
