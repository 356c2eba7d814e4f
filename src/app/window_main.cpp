#include "app/window_main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include <sys/resource.h>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "platform/desktop.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "backend/gl/gl_renderer.h"
#include "backend/sdl_gl/mixer.h"
#include "backend/sdl_gl/window_backend.h"
#include "core/keys.h"
#include "sound/game_sounds.h"

namespace bd {

namespace {

// A frame that took longer than this (a stall, a breakpoint) still moves the
// game on by this much only.
constexpr double kMaxFrameStep = 0.1;
constexpr double kFirstFrameStep = 1.0 / 60.0;

// As near to the start of the process as the program's own code gets.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

class Control : public WindowControl {
 public:
  Control(WindowBackend& window, GlRenderer& renderer) : window_(window), renderer_(renderer) {}
  bool saveScreenshot(const std::string& path, std::string& why) override {
    return renderer_.saveScreenshot(path, why);
  }
  void click(float x, float y) override { window_.queueClick(x, y); }
  void drag(float fromX, float fromY, float toX, float toY, bool letGo) override {
    window_.queueDrag({fromX, fromY}, {toX, toY}, letGo);
  }

 private:
  WindowBackend& window_;
  GlRenderer& renderer_;
};

// Keeps the window as the desktop settings say: what the settings screen
// changed reaches the window, the picture and the sound, and what the player
// did to the window (F11, Alt+Enter, a resized window) reaches the settings.
class DesktopFollower {
 public:
  DesktopFollower(Desktop& desktop, WindowBackend& window, GlRenderer& renderer)
      : desktop_(desktop), window_(window), renderer_(renderer), applied_(desktop.version()),
        quality_(desktop.current().quality) {}
  void everyFrame(Mixer* mixer) {
    const DesktopSettings s = desktop_.current();
    if (desktop_.version() != applied_) {
      if (s.fullscreen != window_.fullscreen()) window_.setFullscreen(s.fullscreen);
      if (!s.fullscreen && s.windowSize != window_.windowSize()) window_.setWindowSize(s.windowSize);
      if (s.quality != quality_) renderer_.setQuality(s.quality);
      quality_ = s.quality;
      applied_ = desktop_.version();
    } else if (window_.fullscreen() != s.fullscreen) {
      const bool on = window_.fullscreen();
      desktop_.change([on](DesktopSettings& d) { d.fullscreen = on; });
      applied_ = desktop_.version();
    }
    if (mixer) mixer->setOutputGain(s.outputVolume);
  }
  // The window's last size and screen are where it opens next time.
  void atEnd() {
    if (window_.fullscreen()) return;
    const glm::ivec2 size = window_.windowSize();
    const int display = window_.display();
    desktop_.change([&](DesktopSettings& d) {
      if (size.x > 0 && size.y > 0) d.windowSize = size;
      d.display = display;
    });
  }

 private:
  Desktop& desktop_;
  WindowBackend& window_;
  GlRenderer& renderer_;
  unsigned long applied_;
  RenderQuality quality_;
};

}  // namespace

WindowRunOptions windowOptionsFrom(const CliOptions& o) {
  WindowRunOptions w;
  w.mode = o.windowMode;
  w.resolution = o.resolution;
  w.frames = o.frames;
  w.quality = o.quality;
  if (o.stats) {
    w.leaveOut = o.leaveOut;
    w.vsync = false;
    w.playLevel = o.level.value_or(1);
    if (o.fixedStepMs) w.fixedStep = *o.fixedStepMs / 1000.0;
  }
  return w;
}

void printStats(const WindowRunStats& stats, std::ostream& out) {
  std::vector<double> ms = stats.frameMs;
  std::sort(ms.begin(), ms.end());
  // Nearest rank: the smallest time that this share of the frames kept within.
  auto rank = [&ms](double share) {
    if (ms.empty()) return 0.0;
    const size_t at = static_cast<size_t>(std::ceil(share * static_cast<double>(ms.size())));
    return ms[std::clamp<size_t>(at, 1, ms.size()) - 1];
  };
  const double first =
      stats.firstPresented ? std::chrono::duration<double, std::milli>(*stats.firstPresented - kProcessStart).count() : 0.0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  char line[160];
  std::snprintf(line, sizeof line, "first_frame_ms=%.1f\nframe_ms_median=%.2f\nframe_ms_p99=%.2f\npeak_rss_mb=%.1f\n", first,
                rank(0.5), rank(0.99), static_cast<double>(usage.ru_maxrss) / 1024.0);
  out << line;
  if (const std::optional<PassShare> share = passShare(stats.frameMs, stats.leftOut)) {
    std::snprintf(line, sizeof line, "frame_ms_median_with_pass=%.2f\nframe_ms_median_without_pass=%.2f\n",
                  share->withPass, share->withoutPass);
    out << line;
  }
}

int runWindowed(GameApp& app, const WindowRunOptions& options, std::ostream& err, WindowRunStats* stats) {
  // The command line's window and quality are for this run only.
  Desktop& desktop = app.desktop();
  if (options.mode != WindowMode::Default) desktop.overrideFullscreen(options.mode == WindowMode::Fullscreen);
  if (options.resolution) desktop.overrideWindowSize({options.resolution->first, options.resolution->second});
  if (options.quality) desktop.overrideQuality(*options.quality);
  const DesktopSettings chosen = desktop.current();
  WindowSettings settings;
  settings.size = chosen.windowSize;
  settings.fullscreen = chosen.fullscreen;
  settings.display = chosen.display;
  settings.vsync = options.vsync;
  RendererSettings drawing;
  drawing.screenshotDir = app.setup().dataDir;
  drawing.quality = chosen.quality;
  std::string why;
  // The renderer's GL objects go before the window's context: declared after it.
  std::unique_ptr<WindowBackend> window = WindowBackend::open(settings, why);
  std::unique_ptr<GlRenderer> renderer = window ? GlRenderer::create(*window, drawing, why) : nullptr;
  if (!renderer) {
    err << "binday: " << why << "\n";
    return 1;
  }
  auto warn = [&] {
    for (std::string w : {window->takeWarning(), renderer->takeWarning()}) {
      if (!w.empty()) err << "binday: " << w << "\n";
    }
  };
  warn();
  if (!app.launched() && !app.launch()) {
    err << "binday: " << app.failure() << "\n";
    return 1;
  }
  Engine& engine = app.engine();
  window->useInterface(app.ui());
  if (options.playLevel) {
    chooseLevel(app.prefs(), *options.playLevel);
    app.prefs().setInt(keys::kLoad, 0);
    // A timed run is played by the bot, as a player would drive it.
    AutoDriver::attach(engine)->report = [](const std::string&) {};
  }
  engine.setRenderer(renderer.get());
  engine.setScreenCapture(&renderer->screenCapture());
  if (!options.leaveOut.empty()) renderer->leaveOutEveryOther(options.leaveOut, kLeaveOutBlock);
  // The sound device opens once the first frame is on the screen: finding
  // one can take longer than drawing that frame.
  std::unique_ptr<Mixer> mixer;
  bool soundPending = options.sound;
  Control control(*window, *renderer);
  DesktopFollower follower(desktop, *window, *renderer);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool closed = false;
  for (long n = 0; !options.frames || n < *options.frames; ++n) {
    const auto start = Clock::now();
    if (!window->pollEvents(engine)) {
      closed = true;
      break;
    }
    double dt = std::min(std::chrono::duration<double>(start - last).count(), kMaxFrameStep);
    if (n == 0) dt = kFirstFrameStep;
    if (options.fixedStep) dt = *options.fixedStep;
    last = start;
    const bool running = app.frame(dt);
    follower.everyFrame(mixer.get());
    if (options.afterFrame) options.afterFrame(n, control);
    if (std::string shot = renderer->writeScreenshots(window->takeScreenshotKey()); !shot.empty()) {
      err << "binday: screenshot saved to " << shot << "\n";
    }
    window->present();
    // The first frame is on the screen now; the sound device and the level
    // asked for below come after it.
    if (stats && !stats->firstPresented) stats->firstPresented = Clock::now();
    if (soundPending) {
      soundPending = false;
      std::string noSound;
      mixer = Mixer::open(gameSounds(), noSound);
      if (mixer) engine.setAudioOutput(mixer.get());
      else err << "binday: " << noSound << "\n";
    }
    warn();
    // The first picture is the launch screen, as when the game starts; the
    // level is asked for once it is shown, and is there from the next frame's end.
    if (n == 0 && options.playLevel) engine.scenes().load("gameplay");
    const auto end = Clock::now();
    if (stats) {
      stats->frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      if (!options.leaveOut.empty()) stats->leftOut.push_back(renderer->leftOutLastFrame());
    }
    if (!running) break;
  }
  engine.setRenderer(nullptr);
  engine.setScreenCapture(nullptr);
  engine.setAudioOutput(nullptr);
  follower.atEnd();
  // Closing the window ends the game with the player's progress saved.
  if (closed) app.prefs().flush();
  if (!app.failure().empty()) {
    err << "binday: " << app.failure() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace bd
