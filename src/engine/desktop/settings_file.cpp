// The desktop settings file: JSON text, written atomically.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/synced_file.h"
#include "platform/desktop.h"
#include "platform/log.h"

namespace bd {

namespace {

constexpr int kVersion = 1;
// Smaller than this no window is usable; larger than this no screen is.
constexpr int kMinSide = 320;
constexpr int kMaxSide = 16384;

}  // namespace

std::string defaultConfigDir() { return userDir("XDG_CONFIG_HOME", ".config"); }

// The ordered JSON type keeps fields in the order they are added here, so the file reads the same
// way at each save.
std::string formatDesktopSettings(const DesktopSettings& s) {
  nlohmann::ordered_json doc;
  doc["version"] = kVersion;
  doc["window"] = {{"mode", s.fullscreen ? "fullscreen" : "windowed"},
                   {"width", s.windowSize.x},
                   {"height", s.windowSize.y},
                   {"display", s.display}};
  doc["quality"] = qualityName(s.quality);
  doc["outputVolume"] = s.outputVolume;
  doc["keys"] = nlohmann::ordered_json::object();
  for (const auto& [game, keyboard] : s.keys) doc["keys"][game] = keyboard;
  return doc.dump(2) + "\n";
}

// Returns what is wrong, or an empty string. All reading goes into a local s, and out is assigned
// only at the end, so a refused text leaves the caller's settings untouched. Fields that are
// absent keep their defaults.
std::string parseDesktopSettings(const std::string& text, DesktopSettings& out) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return e.what();
  }
  if (!doc.is_object()) return "expected an object of settings";
  DesktopSettings s;
  try {
    if (doc.contains("window")) {
      const auto& w = doc.at("window");
      if (!w.is_object()) return "window: expected an object";
      if (w.contains("mode")) {
        const std::string mode = w.at("mode").get<std::string>();
        if (mode != "fullscreen" && mode != "windowed") return "window.mode: fullscreen or windowed, not '" + mode + "'";
        s.fullscreen = mode == "fullscreen";
      }
      if (w.contains("width")) s.windowSize.x = w.at("width").get<int>();
      if (w.contains("height")) s.windowSize.y = w.at("height").get<int>();
      // Checked once both sides are read, so a file that gives only one is judged together with
      // the default for the other.
      if (s.windowSize.x < kMinSide || s.windowSize.y < kMinSide || s.windowSize.x > kMaxSide || s.windowSize.y > kMaxSide) {
        return "window: a size of " + std::to_string(s.windowSize.x) + "x" + std::to_string(s.windowSize.y) + " fits no screen";
      }
      if (w.contains("display")) s.display = w.at("display").get<int>();
      if (s.display < 0) return "window.display: a screen's number from 0";
    }
    if (doc.contains("quality")) {
      const std::string name = doc.at("quality").get<std::string>();
      const std::optional<RenderQuality> q = qualityFromName(name);
      if (!q) return "quality: one of low, medium, high, auto, not '" + name + "'";
      s.quality = *q;
    }
    if (doc.contains("outputVolume")) {
      s.outputVolume = doc.at("outputVolume").get<float>();
      // Written as a negated range test so that NaN, which fails every comparison, is refused too.
      if (!(s.outputVolume >= 0.0f && s.outputVolume <= 1.0f)) return "outputVolume: from 0 to 1";
    }
    if (doc.contains("keys")) {
      const auto& keys = doc.at("keys");
      if (!keys.is_object()) return "keys: expected an object of game key -> keyboard key";
      for (const auto& [game, keyboard] : keys.items()) {
        const Key k = keyFromName(game);
        if (k == Key::Unknown || Desktop::fixedKey(game)) return "keys: '" + game + "' is no game key that can be bound";
        const std::string name = keyboard.get<std::string>();
        if (name.empty() || Desktop::fixedKey(name)) return "keys." + game + ": '" + name + "' cannot be bound";
        // Stored under keyName's spelling, since Desktop looks bindings up by that name.
        s.keys[std::string(keyName(k))] = name;
      }
    }
  } catch (const nlohmann::json::exception& e) {
    // A field of the wrong type, such as text for width, makes get throw and ends here.
    return e.what();
  }
  // Two game keys on one keyboard key would leave one of them dead.
  std::map<std::string, std::string> owner;
  // Builds the reverse map, keyboard key to game key. With A and B both on J, the second emplace
  // finds J taken and the message names both.
  for (const auto& [game, keyboard] : s.keys) {
    if (!owner.emplace(keyboard, game).second) return "keys: " + keyboard + " is bound to both " + owner[keyboard] + " and " + game;
  }
  out = s;
  return {};
}

// An empty dir_ means that no file is kept: the path is empty, and load and save return early.
std::string Desktop::path() const { return dir_.empty() ? std::string() : (std::filesystem::path(dir_) / kFileName).string(); }

// Starts from the defaults, so every early return below leaves usable settings. A file that does
// not exist is an ordinary first run and is not logged.
void Desktop::load() {
  saved_ = DesktopSettings{};
  if (dir_.empty()) return;
  const std::string file = path();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  DesktopSettings read;
  // The stream tests false when the file could not be opened. An empty file opens but does not
  // parse, so it counts as damaged as well.
  std::string why = in ? parseDesktopSettings(text.str(), read) : "cannot read it";
  if (why.empty()) {
    saved_ = read;
    return;
  }
  // The player's file is kept for them to look at; the game goes on with the defaults.
  const std::string aside = file + ".damaged";
  // The name is freed, so the next save writes a new file without destroying the old text. If the
  // rename fails, ec keeps the log from claiming that a copy was kept.
  std::filesystem::rename(file, aside, ec);
  if (log_) {
    log_->write("desktop settings: " + file + " is damaged (" + why + "); using the defaults" +
                (ec ? std::string() : ", the damaged file is kept as " + aside));
  }
}

void Desktop::save() {
  if (dir_.empty()) return;
  std::error_code ec;
  // The folder must exist before replaceFileAtomically can make its scratch file in it.
  std::filesystem::create_directories(dir_, ec);
  std::string why = ec ? "cannot make " + dir_ + ": " + ec.message() : replaceFileAtomically(path(), formatDesktopSettings(saved_));
  // Said once for as long as the failure lasts, not at every change.
  if (!why.empty() && why != writeError_ && log_) log_->write("desktop settings: " + why);
  // A success stores an empty string here, so the same failure is logged again if it comes back
  // later.
  writeError_ = why;
}

}  // namespace bd
