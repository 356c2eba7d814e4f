#include "app/window_main.h"

#include <algorithm>
#include <ostream>

#include "app/game_app.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/window/window_backend.h"

namespace bd {

namespace {

// A frame that took longer than this (a stall, a breakpoint) still moves the
// game on by this much only.
constexpr double kMaxFrameStep = 0.1;
constexpr double kFirstFrameStep = 1.0 / 60.0;

class Control : public WindowControl {
 public:
  explicit Control(WindowBackend& backend) : backend_(backend) {}
  bool saveScreenshot(const std::string& path, std::string& why) override {
    return backend_.saveScreenshot(path, why);
  }
  void click(float x, float y) override { backend_.queueClick(x, y); }
  void drag(float fromX, float fromY, float toX, float toY) override {
    backend_.queueDrag({fromX, fromY}, {toX, toY});
  }

 private:
  WindowBackend& backend_;
};

}  // namespace

WindowRunOptions windowOptionsFrom(const CliOptions& o) {
  WindowRunOptions w;
  w.mode = o.windowMode;
  w.resolution = o.resolution;
  w.frames = o.frames;
  return w;
}

int runWindowed(GameApp& app, const WindowRunOptions& options, std::ostream& err, WindowRunStats* stats) {
  WindowSettings settings;
  if (options.resolution) settings.size = {options.resolution->first, options.resolution->second};
  settings.fullscreen = options.mode == WindowMode::Fullscreen;
  settings.vsync = options.vsync;
  settings.screenshotDir = app.setup().dataDir;
  std::string why;
  std::unique_ptr<WindowBackend> backend = WindowBackend::open(settings, why);
  if (!backend) {
    err << "binday: " << why << "\n";
    return 1;
  }
  if (std::string w = backend->takeWarning(); !w.empty()) err << "binday: " << w << "\n";
  if (!app.launched() && !app.launch()) {
    err << "binday: " << app.failure() << "\n";
    return 1;
  }
  Engine& engine = app.engine();
  engine.onRender = [&backend](Engine& e) { backend->render(e); };
  Control control(*backend);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool closed = false;
  for (long n = 0; !options.frames || n < *options.frames; ++n) {
    const auto start = Clock::now();
    if (!backend->pollEvents(engine)) {
      closed = true;
      break;
    }
    double dt = std::min(std::chrono::duration<double>(start - last).count(), kMaxFrameStep);
    if (n == 0) dt = kFirstFrameStep;
    if (options.fixedStep) dt = *options.fixedStep;
    last = start;
    const bool running = app.frame(dt);
    if (options.afterFrame) options.afterFrame(n, control);
    if (std::string shot = backend->present(); !shot.empty()) err << "binday: screenshot saved to " << shot << "\n";
    if (std::string w = backend->takeWarning(); !w.empty()) err << "binday: " << w << "\n";
    const auto end = Clock::now();
    if (stats) {
      if (!stats->firstPresented) stats->firstPresented = end;
      stats->frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    if (!running) break;
  }
  engine.onRender = nullptr;
  // Closing the window ends the game with the player's progress saved.
  if (closed) app.prefs().flush();
  if (!app.failure().empty()) {
    err << "binday: " << app.failure() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace bd
