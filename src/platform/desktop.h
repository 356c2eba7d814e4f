#pragma once
// The desktop's own settings: the window, the picture's quality, an output
// volume and which keyboard key does what. They live in a settings file of
// their own (settings.json in the player's config folder), apart from the
// game's preference store, and the window build applies them. Keyboard keys
// reach the game's input through here: through the player's key bindings, or
// to the settings screen while it holds them.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_quality.h"
#include "platform/input.h"

namespace bd {

class DevLog;

struct DesktopSettings {
  bool fullscreen = false;
  glm::ivec2 windowSize{1280, 720};  // in screen points, when windowed
  int display = 0;                   // the screen the window opens on
  RenderQuality quality = RenderQuality::Auto;
  // A gain after the game's own master volume, 0 to 1.
  float outputVolume = 1.0f;
  // Game key name -> the keyboard key that presses it, for the keys the
  // player moved; every other game key is pressed by the key of its name.
  std::map<std::string, std::string> keys;

  bool operator==(const DesktopSettings&) const = default;
};

// A keyboard key as the window reports it, or a gamepad button standing for a key.
struct CapturedKey {
  std::string name;  // the keyboard key's name ("I", "Left Shift"), or the key a pad button stands for
  bool pad = false;
};

class Desktop {
 public:
  static constexpr const char* kFileName = "settings.json";

  // dir: the folder of the settings file (created when first written); empty
  // keeps the settings in memory only. log hears of a damaged file.
  Desktop(std::string dir, DevLog* log);

  // Reads the file. A missing file gives the defaults; a damaged one gives
  // the defaults too, is moved aside and reported in one log line.
  void load();
  std::string path() const;

  // What the player chose, as kept in the file.
  const DesktopSettings& saved() const { return saved_; }
  // What this run uses: the saved settings under the command line's.
  DesktopSettings current() const;
  void overrideFullscreen(bool on) { overrides_.fullscreen = on; }
  void overrideWindowSize(glm::ivec2 size) { overrides_.windowSize = size; }
  void overrideQuality(RenderQuality q) { overrides_.quality = q; }

  // A change the player made: kept (it replaces this run's override of the
  // same setting) and written to the file at once, atomically.
  void change(const std::function<void(DesktopSettings&)>& edit);
  // Grows with every change: the window applies what changed.
  unsigned long version() const { return version_; }
  // The last time the file could not be written, or "".
  const std::string& writeError() const { return writeError_; }

  // --- keys
  // Keys whose meaning is fixed (the back key, the developer keys, the
  // window's own): never bound to a game key, and never moved.
  static bool fixedKey(std::string_view name);
  // The keyboard key that presses this game key ("" when none does).
  std::string keyboardKeyFor(Key gameKey) const;
  // Binds a keyboard key to a game key. Returns why it cannot ("" when done).
  std::string bind(Key gameKey, const std::string& keyboardKey);
  void resetKeys();

  // A keyboard key went down or up (the window, scripts): to the settings
  // screen when it holds it, else to the game through the bindings.
  void keyboardDown(const std::string& name, Input& input);
  void keyboardUp(const std::string& name, Input& input);
  // A gamepad button standing for a game key (A for Enter, B for Escape...).
  void padDown(Key key, Input& input);
  void padUp(Key key, Input& input);
  // What the settings screen takes from the game: the back key while it
  // shows (the screens under it never see it), every key while it waits for
  // one to bind. Taken presses wait in takeHeld().
  enum class Hold { Nothing, BackKey, EveryKey };
  void hold(Hold what) { hold_ = what; }
  Hold holding() const { return hold_; }
  std::vector<CapturedKey> takeHeld() { return std::exchange(captured_, {}); }

 private:
  // The game key a keyboard key presses under the current bindings.
  std::optional<Key> gameKeyOf(const std::string& keyboardKey) const;
  void save();

  struct Overrides {
    std::optional<bool> fullscreen;
    std::optional<glm::ivec2> windowSize;
    std::optional<RenderQuality> quality;
  };
  std::string dir_;
  DevLog* log_;
  DesktopSettings saved_;
  Overrides overrides_;
  unsigned long version_ = 0;
  std::string writeError_;
  bool takes(Key gameKey) const;

  Hold hold_ = Hold::Nothing;
  std::vector<CapturedKey> captured_;
  // Which game key each keyboard key pressed, so its release lets go of the
  // same one even if the bindings changed meanwhile.
  std::map<std::string, Key> down_;
};

// The settings as the file's JSON text, and back. parse returns why the text
// is damaged ("" when it is good); fields it lacks keep their defaults.
std::string formatDesktopSettings(const DesktopSettings& settings);
std::string parseDesktopSettings(const std::string& text, DesktopSettings& out);

// A window size that fits on its screen: one larger than the screen's usable
// area (the screen less its panels) on either side shrinks, keeping its
// shape, until it fits. usable 0x0 (the screen's size unknown) keeps it.
// note gets one line for the player when it shrank, else "".
glm::ivec2 fitWindowToDisplay(glm::ivec2 wanted, glm::ivec2 usable, std::string* note = nullptr);

// $XDG_CONFIG_HOME/binday, or ~/.config/binday.
std::string defaultConfigDir();

}  // namespace bd
