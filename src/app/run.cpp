#include "app/run.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <thread>

#include "app/autoplay.h"
#include "app/automation/runner.h"
#include "app/cli.h"
#include "app/data_dir.h"
#include "app/game_app.h"
#include "engine/prefs/prefs_file.h"
#include "core/keys.h"

namespace bd {

namespace {

constexpr double kHeadlessStep = 1.0 / 60.0;
// Shown wherever a player cannot get a window: the headless run that works.
constexpr const char* kHeadlessExample = " --headless --script tests/scenarios/boot/test_mode.bds";

volatile std::sig_atomic_t gStopRequested = 0;
void requestStop(int) { gStopRequested = 1; }

bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

int runHeadless(GameApp& app, const CliOptions& o, std::ostream& out, std::ostream& err) {
  if (!app.launch()) {
    err << "binday: " << app.failure() << "\n";
    return 1;
  }
  AutoDriver* bot = nullptr;
  if (o.autoplay) {
    bot = AutoDriver::attach(app.engine());
    bot->report = [&out](const std::string& line) { out << line << std::endl; };
  }
  gStopRequested = 0;
  auto oldInt = std::signal(SIGINT, requestStop);
  auto oldTerm = std::signal(SIGTERM, requestStop);
  // With a frame budget the run goes as fast as it can; otherwise it keeps
  // to the wall clock like the game on a screen would.
  const bool paced = !o.frames && !bot;
  auto next = std::chrono::steady_clock::now();
  const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kHeadlessStep));
  for (long n = 0; !gStopRequested && (!o.frames || n < *o.frames); ++n) {
    if (!app.frame(kHeadlessStep)) break;
    if (bot && bot->outcome != AutoDriver::Outcome::Playing) break;
    if (paced) {
      next += step;
      std::this_thread::sleep_until(next);
    }
  }
  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
  if (!app.failure().empty()) {
    err << "binday: " << app.failure() << "\n";
    return 1;
  }
  if (bot) return bot->outcome == AutoDriver::Outcome::Won ? 0 : 1;
  return 0;
}

}  // namespace

int runBinday(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const WindowRunner& window) {
  const std::string program = args.empty() ? std::string("binday") : args[0];
  CliParse parsed = parseCommandLine(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
  if (!parsed.error.empty()) {
    err << "binday: " << parsed.error << "\nTry '" << program << " --help'.\n";
    return 2;
  }
  const CliOptions& o = parsed.options;
  if (o.help) {
    out << usageText(program);
    return 0;
  }
  if (o.version) {
    // The second line tells a maintainer which assets an installed copy found.
    out << "binday " << BINDAY_VERSION << "\nassets: " << findAssetRoot(o.assets, program) << "\n";
    return 0;
  }
  if (!o.headless) {
    if (!hasDisplay()) {
      err << "binday: no display found; run it headless:\n  " << program << kHeadlessExample << "\n";
      return 1;
    }
    if (!window) {
      err << "binday: this build has no window yet (the window build comes in a later version); run it headless:\n  "
          << program << kHeadlessExample << "\n";
      return 1;
    }
  }
  if (!o.assets.empty() && !std::filesystem::is_directory(o.assets)) {
    err << "binday: --assets: '" << o.assets << "' is not a directory\nTry '" << program << " --help'.\n";
    return 2;
  }

  std::unique_ptr<TempDir> tempDir;
  AppSetup setup;
  try {
    if (!o.dataDir.empty()) {
      setup.dataDir = o.dataDir;
    } else if (!o.script.empty() || o.autoplay) {
      // Scripts and the bot start from a save of their own, with no guide
      // markers left up by an earlier game.
      tempDir = std::make_unique<TempDir>();
      setup.dataDir = tempDir->path();
      setup.configDir = (std::filesystem::path(tempDir->path()) / "config").string();
    } else {
      setup.dataDir = defaultDataDir();
    }
  } catch (const std::exception& e) {
    err << "binday: " << e.what() << "\n";
    return 1;
  }
  if (std::string why = ensureDirectory(setup.dataDir); !why.empty()) {
    err << "binday: cannot use the data directory " << setup.dataDir << ": " << why << "\n";
    return 1;
  }
  // The player's own desktop settings, unless a script or the bot runs in a folder of its own.
  if (setup.configDir.empty()) setup.configDir = defaultConfigDir();
  setup.assetRoot = findAssetRoot(o.assets, program);
  setup.quiet = o.quiet;
  setup.dev = o.dev;
  setup.seed = o.seed;
  setup.locale = localeFromEnvironment();

  ScriptFile script;
  if (!o.script.empty()) {
    std::string why;
    if (!loadScriptFile(o.script, script, why)) {
      out << "ERROR " << why << "\n";
      return 2;
    }
  }

  GameApp app(setup);
  // Headless, the interface is laid out as on a screen of this size.
  if (o.resolution) app.ui().setScreen({o.resolution->first, o.resolution->second});
  if (o.level || o.autoplay) {
    // The loading screen goes on to the gameplay scene with the chosen level.
    chooseLevel(app.prefs(), o.level.value_or(1));
    app.prefs().setInt(keys::kLoad, 1);
  }
  int code = 0;
  if (!o.script.empty()) code = runScript(app, script, out);
  else if (!o.headless) code = window(app, o, err);
  else code = runHeadless(app, o, out, err);
  // A run whose last save did not reach the disk did not end well, whatever it played.
  app.prefs().flushAndWait();
  if (std::string why = app.prefs().saveError(); !why.empty()) {
    err << "binday: the game could not be saved: " << why << "\n";
    if (code == 0) code = 1;
  }
  return code;
}

}  // namespace bd
