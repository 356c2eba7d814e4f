#pragma once
// The command line of binday.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/render_quality.h"

namespace bd {

enum class WindowMode { Default, Fullscreen, Windowed };

struct CliOptions {
  bool headless = false;
  std::string script;   // run this automation script (always headless)
  std::string dataDir;  // empty: the default, or a temporary one for scripts
  std::string assets;   // empty: found next to the executable or in the source tree
  uint64_t seed = 1;
  bool dev = false;
  bool quiet = false;
  std::optional<long> frames;  // without a script: stop after this many
  std::optional<int> level;    // start straight into this level
  bool autoplay = false;        // the bot plays the level (headless)
  bool stats = false;          // time the frames of a level in the window (needs frames)
  std::optional<int> fixedStepMs;  // with stats: the game's time a frame, whatever it took
  std::string leaveOut;            // with stats: this drawing pass left out of every other 40 frames
  WindowMode windowMode = WindowMode::Default;
  std::optional<std::pair<int, int>> resolution;
  std::optional<RenderQuality> quality;  // of the 3D picture in the window; none: the settings' choice
  bool help = false;
  bool version = false;
};

struct CliParse {
  CliOptions options;
  std::string error;  // one line naming the flag; empty when the line was good
};

// args excludes the program name.
CliParse parseCommandLine(const std::vector<std::string>& args);
std::string usageText(const std::string& program);

}  // namespace bd
