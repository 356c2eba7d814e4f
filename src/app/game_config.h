#pragma once
// What a run of the game is set up with before it starts: which host it runs
// on, what the simulated phone answers, and the native bridge's scene values
// that a build (or a test) fixes. Scripts change it through their `host` lines.
#include <map>
#include <string>

#include "platform/host.h"
#include "platform/value.h"

namespace bd {

class Engine;

// The host SDK addresses its messages to the scene object of this name; the
// boot scene names the object carrying the bridge's receiver the same way.
inline constexpr const char* kBridgeObjectName = "NativeBridge";
// The bridge's class, whose scene values the host settings replace.
inline constexpr const char* kBridgeClassName = "Constant";

enum class Platform { Desktop, Android };

struct GameConfig {
  Platform platform = Platform::Desktop;
  SimulatedHostSettings sim;
  // Field name -> value, applied to every bridge component at load.
  std::map<std::string, Value> bridgeOverrides;
};

// Applies one host setting ("test-mode", "channel", "reward", "order", "age",
// "video", "platform") with its value as written. Returns why it cannot, or "".
std::string applyHostSetting(GameConfig& config, const std::string& setting, const std::string& value);

// The desktop's store channel by the player's language: a Chinese locale
// ("zh", "zh_CN.UTF-8", "zh_TW") keeps "hw", every other one is "overseas".
std::string channelForLocale(const std::string& locale);
// The language setting the desktop follows: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty, as the C library reads them; "" if none.
std::string localeFromEnvironment();

// Hands the bridge overrides to the engine (for every later load) and, for a
// game already running, to the live bridge components and simulated host.
void pushConfig(const GameConfig& config, Engine& engine, Host* host);

}  // namespace bd
