// The game in a browser page: the assets and the font come packaged with the
// page, the save lives in IndexedDB (saves.js), and the browser calls one
// frame of the game each time it paints.
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "backend/gl/gl_renderer.h"
#include "backend/web/web_page.h"
#include "backend/web/web_sound.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "sound/game_sounds.h"

namespace bd {
namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kSaves = "/saves";  // mounted on IndexedDB before main
constexpr const char* kFont = "/fonts/cjk.ttf";
// A frame that took longer than this (a tab in the background) still moves the game on by this much only.
constexpr double kMaxFrameStep = 0.1;

struct PageGame {
  std::unique_ptr<GameApp> app;
  std::unique_ptr<WebPage> page;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<WebSound> sound;
  double last = 0.0;
  long frames = 0;
  std::string scene;  // the last one the page was told of
  AutoDriver* bot = nullptr;
  AutoDriver::Outcome told = AutoDriver::Outcome::Playing;
};

PageGame* gGame = nullptr;

void tell(const char* what, const std::string& text) {
  EM_ASM({ if (Module.bindayTell) Module.bindayTell(UTF8ToString($0), UTF8ToString($1)); }, what, text.c_str());
}

void frame(void* arg) {
  PageGame& g = *static_cast<PageGame*>(arg);
  const double start = emscripten_get_now();
  const double dt = g.frames == 0 ? 1.0 / 60.0 : std::clamp((start - g.last) / 1000.0, 0.0, kMaxFrameStep);
  g.last = start;
  Engine& engine = g.app->engine();
  g.page->pollEvents(engine);
  const bool running = g.app->frame(dt);
  if (std::string w = g.renderer->takeWarning(); !w.empty()) tell("warning", w);
  if (running && engine.scenes().activeName() != g.scene) {
    g.scene = engine.scenes().activeName();
    tell("scene", g.scene);
  }
  if (g.bot && g.bot->outcome != g.told) {
    g.told = g.bot->outcome;
    tell("bot", g.told == AutoDriver::Outcome::Won ? "won" : "lost");
  }
  ++g.frames;
  // The sound starts once the first frame is on the page: its clips take a moment to make.
  if (g.frames == 1) {
    std::string why;
    g.sound = WebSound::open(gameSounds(), why);
    if (g.sound) engine.setAudioOutput(g.sound.get());
    else tell("warning", why);
  }
  // The page keeps the figures: the game's own time for each frame.
  EM_ASM({ if (Module.bindayFrame) Module.bindayFrame($0); }, emscripten_get_now() - start);
  if (!running) {
    emscripten_cancel_main_loop();
    tell(g.app->failure().empty() ? "quit" : "failure", g.app->failure());
  }
}

}  // namespace
}  // namespace bd

extern "C" {
// The page is going away (saves.js): whatever the store holds reaches the file, to be synced.
EMSCRIPTEN_KEEPALIVE void binday_flush() {
  if (bd::gGame && bd::gGame->app) bd::gGame->app->prefs().flush();
}
// A key of the player's save, as the game reads it (the page's test looks at the coins).
EMSCRIPTEN_KEEPALIVE int binday_pref_int(const char* key) {
  return bd::gGame && bd::gGame->app ? bd::gGame->app->prefs().getInt(key) : 0;
}
}

int main() {
  using namespace bd;
  static PageGame game;
  gGame = &game;
  AppSetup setup;
  setup.assetRoot = kAssets;
  setup.dataDir = kSaves;
  game.app = std::make_unique<GameApp>(setup);
  std::string why;
  // The page may ask for a quality (?quality=low); otherwise it is chosen against the GPU.
  const int asked = EM_ASM_INT({ return (["auto", "low", "medium", "high"]).indexOf(Module.bindayQuality || "auto"); });
  const RenderQuality quality = asked > 0 ? static_cast<RenderQuality>(asked) : RenderQuality::Auto;
  game.page = WebPage::open("#canvas", why);
  if (game.page) {
    RendererSettings drawing;
    drawing.fontPath = kFont;
    drawing.quality = game.page->resolve(quality);
    game.renderer = GlRenderer::create(*game.page, drawing, why);
  }
  if (!game.renderer) {
    tell("failure", why);
    return 1;
  }
  // ?autoplay=N: the bot drives level N from the launch on, as a timed desktop run does.
  const int autoplay = EM_ASM_INT({ return Module.bindayAutoplay | 0; });
  if (autoplay > 0) {
    chooseLevel(game.app->prefs(), autoplay);
    game.app->prefs().setInt("load", 1);
  }
  if (!game.app->launch()) {
    tell("failure", game.app->failure());
    return 1;
  }
  Engine& engine = game.app->engine();
  game.page->useInterface(game.app->ui());
  engine.setRenderer(game.renderer.get());
  engine.setScreenCapture(&game.renderer->screenCapture());
  if (autoplay > 0) {
    game.bot = AutoDriver::attach(game.app->engine());
    game.bot->report = [](const std::string&) {};
  }
  tell("started", "");
  emscripten_set_main_loop_arg(&frame, &game, 0, 1);
  return 0;
}
