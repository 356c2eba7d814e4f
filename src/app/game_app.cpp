#include "app/game_app.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/keys.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "engine/physics/bullet/physics_bullet.h"
#include "engine/prefs/prefs_file.h"
#include "sound/sound_cues.h"
#include "engine/core/scene_loader.h"
#include "platform/scenes.h"

namespace bd {

namespace {
constexpr const char* kBuildFile = "scenes/build.json";
}

GameApp::GameApp(AppSetup setup, GameConfig config)
    : setup_(std::move(setup)), config_(std::move(config)), random_(setup_.seed), resources_(setup_.assetRoot) {
  log_.setQuiet(setup_.quiet);
  if (setup_.dataDir.empty()) {
    prefs_ = std::make_unique<PrefStore>();
  } else {
    std::string logPath = (std::filesystem::path(setup_.dataDir) / kLogFileName).string();
    if (!log_.openFile(logPath)) log_.write("cannot open the log file " + logPath + "; logging to standard error only");
    prefs_ = std::make_unique<PrefStore>(std::make_unique<PrefFileBackend>(setup_.dataDir, &log_), &log_);
  }
  loadDesktop();
}

GameApp::~GameApp() {
  // Work queued on the UI thread may still reach into the scene.
  if (host_) host_->drainUiThread();
  engine_.reset();
  host_.reset();
  prefs_->flushAndWait();
}

void GameApp::loadDesktop() {
  desktop_ = std::make_unique<Desktop>(setup_.configDir, &log_);
  desktop_->load();
}

void GameApp::registerBuild() {
  auto text = resources_.loadText(kBuildFile);
  if (!text) throw SceneError(std::string(kBuildFile) + ": cannot read it under " + resources_.root());
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    throw SceneError(std::string(kBuildFile) + ": " + e.what());
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array() || doc["scenes"].empty()) {
    throw SceneError(std::string(kBuildFile) + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
  }
  const auto& list = doc["scenes"];
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& s = list[i];
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") || !s["file"].is_string()) {
      throw SceneError(std::string(kBuildFile) + ": scenes[" + std::to_string(i) + "]: needs a name and a file");
    }
    engine_->scenes().add(SceneEntry{s["name"].get<std::string>(), s["file"].get<std::string>()});
  }
}

bool GameApp::launch() {
  if (engine_) return failure_.empty();
  host_ = config_.platform == Platform::Android ? makeSimulatedAndroidHost(config_.sim) : makeDesktopHost();
  EngineServices services;
  services.prefs = prefs_.get();
  services.log = &log_;
  services.host = host_.get();
  services.random = &random_;
  services.resources = &resources_;
  physics_ = makeBulletPhysics();
  services.physics = physics_.get();
  services.desktop = desktop_.get();
  engine_ = std::make_unique<Engine>(services);
  sound_ = std::make_unique<SoundCues>();
  engine_->setDevMode(setup_.dev);
  pushConfig(effectiveConfig(), *engine_, host_.get());
  host_->setMessageSink([this](const std::string& method, const std::string& arg) { deliverHostMessage(method, arg); });
  if (!guarded([this] {
        registerBuild();
        engine_->launch(0);
        // Only a save on the disk can fail or be restored.
        if (!setup_.dataDir.empty()) notice_.load(resources_);
      })) {
    return false;
  }
  checkQuit();
  return true;
}

bool GameApp::guarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const SceneError& e) {
    failure_ = e.what();
  } catch (const std::exception& e) {
    // Anything else a scene's data led the game into (a bridge that is not
    // there, a table too short): the run stops as a quit does, naming the scene.
    const int index = engine_->scenes().activeIndex();
    const SceneEntry* scene = engine_->scenes().at(index);
    failure_ = (scene ? scene->file : std::string("the build")) + ": " + e.what();
  }
  log_.write("stopped: " + failure_);
  log_.flush();
  // The save the game asked for before it stopped still reaches the disk.
  prefs_->flushAndWait();
  return false;
}

bool GameApp::relaunch() {
  if (host_) host_->drainUiThread();
  ui_.reset();
  engine_.reset();
  host_.reset();
  prefs_->flushAndWait();
  if (!setup_.dataDir.empty()) {
    prefs_ = std::make_unique<PrefStore>(std::make_unique<PrefFileBackend>(setup_.dataDir, &log_), &log_);
  }
  // The next start reads the settings back; this run's command line is gone with it.
  loadDesktop();
  quitted_ = false;
  failure_.clear();
  return launch();
}

bool GameApp::frame(double dt) {
  if (!engine_) return false;
  // A quit asked for between frames (a script's call) ends the run before the next one.
  checkQuit();
  if (stopped()) return false;
  if (!guarded([this, dt] {
        ui_.navigate(*engine_);
        engine_->frame(dt);
        for (int n = ui_.takeClicks(); n > 0; --n) engine_->audio().interfaceClicked();
        if (AudioOutput& out = engine_->audio().output(); out.audible()) out.apply(sound_->poll(*engine_));
        notice_.update(*engine_, *prefs_);
      })) {
    return false;
  }
  checkQuit();
  return !stopped();
}

void GameApp::checkQuit() {
  if (quitted_ || !engine_->quitRequested()) return;
  quitted_ = true;
  host_->drainUiThread();
  prefs_->flushAndWait();
  log_.flush();
}

void GameApp::sendHostMessage(const std::string& method, const std::string& arg) {
  if (engine_) deliverHostMessage(method, arg);
}

void GameApp::deliverHostMessage(const std::string& method, const std::string& arg) {
  // No product id or answer is this long; as a "budan" key it would be
  // rewritten with every save. Shortening it would make a key of its own.
  if (method.size() > kMaxHostTextBytes || arg.size() > kMaxHostTextBytes) {
    log_.write("host message " + method.substr(0, 40) + " ignored: its text is " +
               std::to_string(std::max(method.size(), arg.size())) + " bytes, more than " +
               std::to_string(kMaxHostTextBytes));
    return;
  }
  engine_->sendMessage(kBridgeObjectName, method, arg);
}

void GameApp::applyConfig() {
  if (engine_) pushConfig(effectiveConfig(), *engine_, host_.get());
}

GameConfig GameApp::effectiveConfig() const {
  GameConfig c = config_;
  // A phone is asked for its channel; a desktop answers by its player's language.
  if (c.platform == Platform::Desktop && !c.bridgeOverrides.count("sChannel")) {
    c.bridgeOverrides["sChannel"] = Value(channelForLocale(setup_.locale));
  }
  return c;
}

void chooseLevel(PrefStore& prefs, int level) {
  prefs.setInt(keys::kLevels, level);
  for (int i = 1; i <= keys::kLevelCount; ++i) prefs.setInt(keys::levelCars(i), i == level ? 1 : 0);
}

}  // namespace bd
