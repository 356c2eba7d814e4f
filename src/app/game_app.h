#pragma once
// The game as an application: the services the engine is given (preference
// store on disk, developer log, host, random source, resources), the engine
// with the scenes of the build, and the run from launch to quit. The window
// loop, the headless loop and the automation scripts all drive this.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/game_config.h"
#include "app/save_notice.h"
#include "engine/ui/interface_input.h"
#include "platform/desktop.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace bd {

class Engine;
class Host;
class PhysicsWorld;
class SoundCues;

struct AppSetup {
  std::string assetRoot;  // the assets folder (findAssetRoot)
  std::string dataDir;    // the player's data; empty: preferences in memory, no log file
  std::string configDir;  // the desktop settings' folder; empty: kept in memory
  bool quiet = false;     // no developer log on standard error
  bool dev = false;       // developer keys work (--dev)
  uint64_t seed = 1;
  // The player's language setting (localeFromEnvironment): on the desktop it
  // picks the store channel, unless a host line names one.
  std::string locale;
};

class GameApp {
 public:
  static constexpr const char* kLogFileName = "binday.log";
  // Host messages whose method or text is longer are logged and dropped.
  static constexpr size_t kMaxHostTextBytes = 256;

  explicit GameApp(AppSetup setup, GameConfig config = {});
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Set-up: the host choice and bridge values take effect at launch.
  GameConfig& config() { return config_; }
  const AppSetup& setup() const { return setup_; }
  PrefStore& prefs() { return *prefs_; }
  DevLog& log() { return log_; }
  Random& random() { return random_; }
  Resources& resources() { return resources_; }
  // The player's pointers, keys and focus on the interface: the window feeds
  // it, the automation taps through it, and each frame starts by letting the
  // focus answer the keys that went down.
  InterfaceInput& ui() { return ui_; }
  // The desktop's settings, read at construction and again at relaunch.
  Desktop& desktop() { return *desktop_; }

  // Starts the host and the engine and loads the first scene of the build.
  // False when that fails (failure() says why).
  bool launch();
  bool launched() const { return engine_ != nullptr; }
  // Ends the running game as a player's quit does (the save reaches the disk),
  // then launches again, reading the save back from the data directory.
  bool relaunch();
  // One frame of dt seconds of wall time, then its sound worked out from the
  // scene it left and handed to the engine's audio output (when one listens).
  // Does nothing once the game has stopped; false when it has stopped (quit or failure).
  bool frame(double dt);

  // The game asked to quit; the preferences are on the disk by then.
  bool quitted() const { return quitted_; }
  // A scene could not be loaded: the one-line reason, naming the file and place.
  const std::string& failure() const { return failure_; }
  bool stopped() const { return quitted_ || !failure_.empty(); }
  // What the strip over the screen tells the player about the save now; "" when nothing.
  const std::string& saveNotice() const { return notice_.shown(); }

  // After launch.
  Engine& engine() { return *engine_; }
  Host& host() { return *host_; }
  // A message from the host SDK to the bridge's receiver, delivered at the next frame.
  void sendHostMessage(const std::string& method, const std::string& arg = {});
  // Applies config() to the running game (host lines after launch).
  void applyConfig();

 private:
  void registerBuild();
  void deliverHostMessage(const std::string& method, const std::string& arg);
  // config() with what the platform adds: the desktop's channel by locale.
  GameConfig effectiveConfig() const;
  void loadDesktop();
  void checkQuit();
  // Runs a step of the game; a fault that escapes it stops the run with failure() set.
  bool guarded(const std::function<void()>& step);

  AppSetup setup_;
  GameConfig config_;
  DevLog log_;  // before the store: its backend logs through it
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<Desktop> desktop_;
  Random random_;
  Resources resources_;
  InterfaceInput ui_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<PhysicsWorld> physics_;  // outlives the engine that steps it
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SoundCues> sound_;  // what the frame should sound like, when anything listens
  SaveNotice notice_;
  bool quitted_ = false;
  std::string failure_;
};

// What the level selection writes for a level it starts: the level, and its
// traffic running while every other level's is off. Command-line and timed
// runs start their level the same way, so the town moves as in play.
void chooseLevel(PrefStore& prefs, int level);

}  // namespace bd
