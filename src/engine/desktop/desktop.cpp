// The desktop settings in play: this run's overrides, and the keyboard
// through the player's key bindings.
#include <algorithm>
#include <array>
#include <string>

#include "platform/desktop.h"

namespace bd {

Desktop::Desktop(std::string dir, DevLog* log) : dir_(std::move(dir)), log_(log) {}

// Lays the overrides over a copy, so saved_ keeps what the file should hold.
DesktopSettings Desktop::current() const {
  DesktopSettings s = saved_;
  if (overrides_.fullscreen) s.fullscreen = *overrides_.fullscreen;
  if (overrides_.windowSize) s.windowSize = *overrides_.windowSize;
  if (overrides_.quality) s.quality = *overrides_.quality;
  return s;
}

// Compares the edited settings with those shown, not with the saved ones. Say the file has
// windowed and this run was started fullscreen: changing only the volume saves the volume and
// leaves both as they are, while switching to windowed drops the override.
void Desktop::change(const std::function<void(DesktopSettings&)>& edit) {
  // The player changes what they see; a setting the command line chose for
  // this run becomes theirs once they change it, the others stay out of the file.
  const DesktopSettings shown = current();
  DesktopSettings edited = shown;
  edit(edited);
  if (edited == shown) return;
  DesktopSettings next = saved_;
  if (edited.fullscreen != shown.fullscreen) {
    next.fullscreen = edited.fullscreen;
    overrides_.fullscreen.reset();
  }
  if (edited.windowSize != shown.windowSize) {
    next.windowSize = edited.windowSize;
    overrides_.windowSize.reset();
  }
  if (edited.quality != shown.quality) {
    next.quality = edited.quality;
    overrides_.quality.reset();
  }
  // These three have no override, so the edited values are the saved ones.
  next.display = edited.display;
  next.outputVolume = edited.outputVolume;
  next.keys = edited.keys;
  // Counted before the comparison with saved_, because dropping an override can change what
  // current() gives while the file's content stays the same.
  ++version_;
  if (next == saved_) return;
  saved_ = next;
  save();
}

bool Desktop::fixedKey(std::string_view name) {
  static constexpr std::array<std::string_view, 6> kFixed{"Escape", "Delete", "U", "K", "F11", "F12"};
  for (std::string_view f : kFixed) {
    if (f == name) return true;
  }
  return false;
}

// Explicit bindings are looked up first, then the key's own name. If game key A is bound to J, J
// presses A, and A on the keyboard presses nothing unless another game key is bound to it.
std::optional<Key> Desktop::gameKeyOf(const std::string& keyboardKey) const {
  for (const auto& [game, keyboard] : saved_.keys) {
    if (keyboard == keyboardKey) return keyFromName(game);
  }
  const Key own = keyFromName(keyboardKey);
  // A key of a game key's name presses it, unless that game key was moved elsewhere.
  if (own == Key::Unknown || keyName(own) != keyboardKey || saved_.keys.count(keyboardKey)) return std::nullopt;
  return own;
}

std::string Desktop::keyboardKeyFor(Key gameKey) const {
  const std::string name(keyName(gameKey));
  if (auto it = saved_.keys.find(name); it != saved_.keys.end()) return it->second;
  return gameKey == Key::Unknown ? std::string() : name;
}

// Returns the reason for a refusal, or an empty string once the binding is made. Binding a key to
// its own name erases its entry, so the map holds only keys that were moved.
std::string Desktop::bind(Key gameKey, const std::string& keyboardKey) {
  const std::string game(keyName(gameKey));
  if (gameKey == Key::Unknown || fixedKey(game)) return game + " keeps its own key";
  if (keyboardKey.empty()) return "no key";
  if (fixedKey(keyboardKey)) return keyboardKey + " keeps its own meaning";
  // A key that already presses this same game key is let through.
  if (std::optional<Key> taken = gameKeyOf(keyboardKey); taken && *taken != gameKey) {
    return keyboardKey + " already presses " + std::string(keyName(*taken));
  }
  change([&](DesktopSettings& s) {
    if (keyboardKey == game) s.keys.erase(game);
    else s.keys[game] = keyboardKey;
  });
  return {};
}

void Desktop::resetKeys() {
  change([](DesktopSettings& s) { s.keys.clear(); });
}

bool Desktop::takes(Key gameKey) const {
  return hold_ == Hold::EveryKey || (hold_ == Hold::BackKey && gameKey == Key::Escape);
}

// Fixed keys skip the bindings. Under Hold::EveryKey even a name that maps to no game key is
// captured; under Hold::BackKey only Escape is, and the rest reach the input as usual.
void Desktop::keyboardDown(const std::string& name, Input& input) {
  const std::optional<Key> k = fixedKey(name) ? std::optional<Key>(keyFromName(name)) : gameKeyOf(name);
  if (hold_ == Hold::EveryKey || (k && takes(*k))) {
    captured_.push_back({name, false});
    return;
  }
  if (!k) return;
  // Remembers which game key went down, so that the release matches the press even if the binding
  // changes while the key is held.
  down_[name] = *k;
  input.pressKey(*k);
}

void Desktop::keyboardUp(const std::string& name, Input& input) {
  auto it = down_.find(name);
  // A captured press was not entered in down_, so its release ends here.
  if (it == down_.end()) return;
  input.releaseKey(it->second);
  down_.erase(it);
}

void Desktop::padDown(Key key, Input& input) {
  if (takes(key)) {
    captured_.push_back({std::string(keyName(key)), true});
    return;
  }
  input.pressKey(key);
}

void Desktop::padUp(Key key, Input& input) { input.releaseKey(key); }

glm::ivec2 fitWindowToDisplay(glm::ivec2 wanted, glm::ivec2 usable, std::string* note) {
  if (note) note->clear();
  if (usable.x <= 0 || usable.y <= 0 || wanted.x <= 0 || wanted.y <= 0) return wanted;
  if (wanted.x <= usable.x && wanted.y <= usable.y) return wanted;
  // The side that overshoots most meets the screen's edge; the other follows
  // in proportion (the picture keeps its shape), rounded down so it fits.
  const long long wx = wanted.x, wy = wanted.y, ux = usable.x, uy = usable.y;
  glm::ivec2 fitted;
  // Compares wx/ux with wy/uy by cross-multiplying in 64 bits, which avoids both rounding and int
  // overflow. For 1920x1080 wanted in 1366x700, 1344000 is less than 1475280, so the height leads:
  // 700 high and 1920 * 700 / 1080 = 1244 wide. The floor of 1 keeps a very thin window from
  // losing a side.
  if (wx * uy >= wy * ux) {
    fitted = {usable.x, static_cast<int>(std::max(1LL, wy * ux / wx))};
  } else {
    fitted = {static_cast<int>(std::max(1LL, wx * uy / wy)), usable.y};
  }
  if (note) {
    auto size = [](glm::ivec2 s) { return std::to_string(s.x) + "x" + std::to_string(s.y); };
    *note = "a " + size(wanted) + " window is larger than the screen (" + size(usable) + " usable): it opens at " +
            size(fitted);
  }
  return fitted;
}

}  // namespace bd
