/*
 * Turns host settings given as text into fields of a GameConfig, then hands that config to the
 * engine. applyHostSetting checks a value before storing it, so a refused one leaves the config as
 * it was. Channel, reward, order and age are stored twice, as a bridge override and as a simulated
 * host answer, and pushConfig delivers both. A setting applied later needs another pushConfig call
 * to reach live components.
 */
#include "app/game_config.h"

#include <charconv>
#include <cstdlib>

#include "platform/engine.h"

namespace bd {

namespace {

// Matches the exact lowercase words; on other text it returns false and leaves out untouched.
bool parseBool(const std::string& text, bool& out) {
  if (text == "true") out = true;
  else if (text == "false") out = false;
  else return false;
  return true;
}

}  // namespace

std::string applyHostSetting(GameConfig& config, const std::string& setting, const std::string& value) {
  auto needBool = [&](bool& out) { return parseBool(value, out) ? std::string() : setting + " is true or false, not '" + value + "'"; };
  if (setting == "platform") {
    if (value == "desktop") config.platform = Platform::Desktop;
    else if (value == "android") config.platform = Platform::Android;
    else return "platform is desktop or android, not '" + value + "'";
    return {};
  }
  if (setting == "test-mode") {
    bool b = false;
    if (auto why = needBool(b); !why.empty()) return why;
    config.bridgeOverrides["isTest"] = Value(b);
    return {};
  }
  if (setting == "channel") {
    config.bridgeOverrides["sChannel"] = Value(value);
    config.sim.channel = value;
    return {};
  }
  if (setting == "reward" || setting == "order") {
    bool b = false;
    if (auto why = needBool(b); !why.empty()) return why;
    config.bridgeOverrides[setting == "reward" ? "bReward" : "bOrder"] = Value(b);
    (setting == "reward" ? config.sim.reward : config.sim.order) = b;
    return {};
  }
  if (setting == "age") {
    int age = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), age);
    // from_chars stops at the first character it cannot use, so "12x" parses 12 but fails the end
    // check. Empty text and numbers too large for int set ec; "-3" passes, "+3" does not.
    if (ec != std::errc() || end != value.data() + value.size()) return "age is a whole number, not '" + value + "'";
    config.bridgeOverrides["nAge"] = Value(age);
    config.sim.age = age;
    return {};
  }
  if (setting == "video") {
    if (value == "auto") config.sim.autoSuccess = true;
    else if (value == "manual") config.sim.autoSuccess = false;
    else return "video is auto or manual, not '" + value + "'";
    return {};
  }
  return "no host setting '" + setting + "' (test-mode, platform, channel, reward, order, age, video)";
}

std::string channelForLocale(const std::string& locale) {
  // Searching from position 0 only makes this a prefix test: "zh_TW" gives 0, "en_US" gives npos.
  return locale.rfind("zh", 0) == 0 ? "hw" : "overseas";
}

std::string localeFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

void pushConfig(const GameConfig& config, Engine& engine, Host* host) {
  for (const auto& [field, value] : config.bridgeOverrides) engine.overrideField(kBridgeClassName, field, value);
  if (host) {
    if (SimulatedHostSettings* sim = simulatedSettings(*host)) *sim = config.sim;
  }
  // Bridges already in the scene take the new answers at once.
  const ClassInfo* bridge = ClassRegistry::instance().find(kBridgeClassName);
  if (!bridge) return;
  for (Object* o : engine.allObjects()) {
    for (const auto& c : o->components()) {
      // Compares descriptor addresses, so a component reporting another ClassInfo is skipped.
      if (&c->classInfo() != bridge) continue;
      for (const auto& [field, value] : config.bridgeOverrides) {
        // An override naming a field the class lacks is passed over here.
        if (const FieldInfo* f = bridge->field(field)) f->set(*c, value);
      }
    }
  }
}

}  // namespace bd
