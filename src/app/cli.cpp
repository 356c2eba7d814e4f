/*
 * Turns the program's arguments into options or a one-line error, and builds the help text.
 * Parsing runs in two stages: a loop looks each argument up in a table of flags or a table of
 * valued options, then a run of checks settles which options may stand together. The first problem
 * ends the work, so the options may be half filled when the error is set, and a caller has to look
 * at the error first. Nothing here prints or exits.
 */
#include "app/cli.h"

#include <charconv>
#include <functional>
#include <map>

namespace bd {

namespace {

// The game's levels are numbered 1 to 8.
constexpr int kLevelCount = 8;
// Past this a window's buffers alone take gigabytes.
constexpr int kMaxWindowSide = 8192;

// Accepts a number only when it takes up the whole text: "12" passes, while "12a" stops at the 'a'
// and fails. The sign test keeps "-1" out of the signed types, which from_chars would otherwise
// read. A value too large for T comes back as an error code, so it is refused and not wrapped.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  if (text.empty() || text[0] == '+' || text[0] == '-') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a whole number. The output is written only when both sides are good and above zero. The
// upper limit is left to the --resolution setter, which words that error differently.
bool parseResolution(const std::string& text, std::pair<int, int>& out) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
  if (w <= 0 || h <= 0) return false;
  out = {w, h};
  return true;
}

}  // namespace

// Takes arguments in order, so when a valued option is repeated the last one wins. --help and
// --version are only recorded here, and a bad argument beside them is still an error.
CliParse parseCommandLine(const std::vector<std::string>& args) {
  CliParse result;
  CliOptions& o = result.options;
  bool sawFullscreen = false, sawWindowed = false;

  using Setter = std::function<std::string(const std::string&)>;  // returns what is wrong with the value
  // Each setter stores its value and returns an empty string, or returns the end of the sentence
  // "'9' is not a level from 1 to 8". The setters hold references into the result, so they must
  // not outlive this call.
  const std::map<std::string, Setter> valued{
      {"--script", [&](const std::string& v) { o.script = v; return std::string(); }},
      {"--data-dir", [&](const std::string& v) { o.dataDir = v; return std::string(); }},
      {"--assets", [&](const std::string& v) { o.assets = v; return std::string(); }},
      {"--seed", [&](const std::string& v) { return parseNumber(v, o.seed) ? "" : std::string("a whole number of 0 or more"); }},
      {"--frames", [&](const std::string& v) {
         long n = 0;
         // Zero is accepted, and the option then counts as given, since the later checks test
         // whether frames holds a value and not what the value is.
         if (!parseNumber(v, n)) return std::string("a whole number of 0 or more");
         o.frames = n;
         return std::string();
       }},
      {"--level", [&](const std::string& v) {
         int n = 0;
         if (!parseNumber(v, n) || n < 1 || n > kLevelCount) return "a level from 1 to " + std::to_string(kLevelCount);
         o.level = n;
         return std::string();
       }},
      {"--fixed-step", [&](const std::string& v) {
         int ms = 0;
         if (!parseNumber(v, ms) || ms < 1 || ms > 100) return std::string("whole milliseconds from 1 to 100");
         o.fixedStepMs = ms;
         return std::string();
       }},
      {"--leave-out", [&](const std::string& v) {
         if (v != "scene" && v != "stretch" && v != "interface") return std::string("one of scene, stretch, interface");
         o.leaveOut = v;
         return std::string();
       }},
      {"--quality", [&](const std::string& v) {
         std::optional<RenderQuality> q = qualityFromName(v);
         if (!q) return std::string("one of low, medium, high, auto");
         o.quality = *q;
         return std::string();
       }},
      {"--resolution", [&](const std::string& v) {
         std::pair<int, int> r;
         if (!parseResolution(v, r)) return std::string("WIDTHxHEIGHT, like 1280x720");
         if (r.first > kMaxWindowSide || r.second > kMaxWindowSide) {
           return "a window size up to " + std::to_string(kMaxWindowSide) + "x" + std::to_string(kMaxWindowSide);
         }
         o.resolution = r;
         return std::string();
       }},
  };
  // Points at the bools to set. The two window flags go to locals because they become one mode
  // only after the loop, when a clash between them can be seen.
  const std::map<std::string, bool*> flags{
      {"--headless", &o.headless}, {"--dev", &o.dev},         {"--quiet", &o.quiet},
      {"--help", &o.help},         {"--version", &o.version}, {"--fullscreen", &sawFullscreen},
      {"--windowed", &sawWindowed}, {"--stats", &o.stats},
      {"--autoplay", &o.autoplay},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg == "-h") arg = "--help";
    std::string value;
    bool inlineValue = false;
    // Cuts at the first '=', so "--script=a=b" gives the value "a=b". Only arguments that begin
    // with "--" are split; others keep their '=' and show up whole in the error.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    if (auto f = flags.find(arg); f != flags.end()) {
      if (inlineValue) {
        result.error = arg + " takes no value";
        return result;
      }
      *f->second = true;
      continue;
    }
    auto v = valued.find(arg);
    if (v == valued.end()) {
      result.error = arg.rfind("-", 0) == 0 ? "unknown option " + arg : "unexpected argument '" + arg + "'";
      return result;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        result.error = arg + " needs a value";
        return result;
      }
      // Steps the loop past the value so that it isn't read as an option itself. The next argument
      // is taken whatever it begins with.
      value = args[++i];
    }
    // Catches both "--seed=" and an empty separate argument, so no setter sees an empty value.
    if (value.empty()) {
      result.error = arg + " needs a value";
      return result;
    }
    if (std::string expected = v->second(value); !expected.empty()) {
      result.error = arg + ": '" + value + "' is not " + expected;
      return result;
    }
  }
  if (sawFullscreen && sawWindowed) {
    result.error = "--fullscreen and --windowed: choose one";
    return result;
  }
  // Neither flag leaves Default, which keeps "not asked for" apart from an explicit --windowed.
  o.windowMode = sawFullscreen ? WindowMode::Fullscreen : sawWindowed ? WindowMode::Windowed : WindowMode::Default;
  if (o.autoplay && !o.script.empty()) {
    result.error = "--autoplay: the bot plays on its own; leave out --script (a script turns it on with 'autoplay on')";
    return result;
  }
  // Has to come before the --stats check below, which relies on headless being set to turn down
  // --script and --autoplay as well as --headless.
  if (!o.script.empty() || o.autoplay) o.headless = true;  // scripts and the bot never open a window
  if (o.frames && !o.script.empty()) {
    result.error = "--frames: a script decides how many frames run; leave --frames out with --script";
    return result;
  }
  if (o.stats && (!o.frames || o.headless)) {
    result.error = "--stats: times N frames in the window; give --frames N and leave out --headless and --script";
    return result;
  }
  // Testing stats alone is enough: past the check above, it implies a frame count and a window.
  if (o.fixedStepMs && !o.stats) {
    result.error = "--fixed-step: steps the frames that --stats times; give it with --stats";
    return result;
  }
  if (!o.leaveOut.empty() && !o.stats) {
    result.error = "--leave-out: leaves a pass out of the frames that --stats times; give it with --stats";
    return result;
  }
  return result;
}

// The limits in this text are written by hand: a change to kLevelCount, kMaxWindowSide or the
// default seed must be repeated here.
std::string usageText(const std::string& program) {
  return "usage: " + program +
         " [--headless] [--script FILE] [--data-dir DIR] [--seed N] [--dev] [--quiet]\n"
         "       [--frames N] [--level N] [--fullscreen|--windowed] [--resolution WxH]\n"
         "       [--quality low|medium|high|auto]\n"
         "       [--stats [--fixed-step MS] [--leave-out PASS]] [--autoplay] [--assets DIR]\n"
         "       [--help] [--version]\n"
         "\n"
         "Bin Day: drive the garbage truck through town and empty every bin in time.\n"
         "\n"
         "  --headless         run without a window at 60 frames a second\n"
         "  --script FILE      run an automation script headless (docs/automation.md);\n"
         "                     exit 0 when every check passed, 1 when one failed, 2 on a script error\n"
         "  --data-dir DIR     keep preferences and binday.log in DIR (default\n"
         "                     $XDG_DATA_HOME/binday or ~/.local/share/binday; with --script or\n"
         "                     --autoplay a new empty temporary directory, removed at exit)\n"
         "  --seed N           seed of the random source (default 1)\n"
         "  --dev              developer mode: developer keys such as Delete (wipe all) work\n"
         "  --quiet            no developer log on standard error\n"
         "  --frames N         stop after N frames (headless: as fast as possible; without\n"
         "                     it the game keeps to the clock until it quits or Ctrl-C)\n"
         "  --level N          start straight into level N (1 to 8) through the loading screen\n"
         "  --stats            with --frames N: play N frames of the level (1, or --level N)\n"
         "                     in the window without vsync, then print first_frame_ms,\n"
         "                     frame_ms_median, frame_ms_p99 and peak_rss_mb\n"
         "  --fixed-step MS    with --stats: each frame moves the game on by MS milliseconds,\n"
         "                     however long it took, so every run draws the same frames\n"
         "  --leave-out PASS   with --stats: leave the drawing pass PASS (scene, stretch or\n"
         "                     interface) out of every other 40 frames and print the median\n"
         "                     frame with it and without it: its share of the frame's time,\n"
         "                     measured in the same minutes of a machine whose speed drifts\n"
         "  --autoplay         the bot plays the level (1, or --level N) headless, as fast\n"
         "                     as it can; exit 0 when it wins, 1 when it loses or is stuck\n"
         "  --fullscreen, --windowed, --resolution WxH\n"
         "                     the window's mode and size (up to 8192x8192; a window\n"
         "                     larger than the screen shrinks to fit it)\n"
         "  --quality Q        the 3D picture: low (drawn at half size, soft blob shadows,\n"
         "                     mirrors in their own colour), medium (two-thirds size,\n"
         "                     mirrors reflect), high (full size, sun shadow map); auto\n"
         "                     (the default) takes low on a software renderer, else high\n"
         "  --assets DIR       the assets folder (default: found next to the executable)\n"
         "  --help             this text\n"
         "  --version          the version\n";
}

}  // namespace bd
