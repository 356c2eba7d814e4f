// Automation scripts and their selectors: a script or an error naming the
// line; each word read as a path is a path or a PathError, and resolving it
// against a small scene finds something or says why not.
#include <cstdint>
#include <string>

#include "app/automation/script.h"
#include "app/automation/selector.h"
#include "scene_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool built = [] {
    bd::fuzz::world().load(R"({"objects":[{"name":"Canvas","components":{"RectTransform":{}},
      "children":[{"name":"Label","components":{"RectTransform":{},"Text":{"text":"x"}}},
                  {"name":"Go","components":{"RectTransform":{},"Image":{},"Button":{}}}]}]})");
    return true;
  }();
  (void)built;
  const std::string text(reinterpret_cast<const char*>(data), size);
  bd::ScriptFile file;
  std::string why;
  if (!bd::parseScript(text, "fuzz.bds", file, why)) return 0;
  for (const bd::ScriptLine& line : file.lines) {
    for (const bd::Word& word : line.words) {
      try {
        bd::Path path = bd::parsePath(word.text);
        bd::resolvePath(bd::fuzz::world().engine(), path);
      } catch (const bd::PathError&) {
      }
      bd::quoteWord(word.text);
    }
  }
  return 0;
}
