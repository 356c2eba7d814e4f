#include "localization/localization_manager.h"

#include "core/constant.h"
#include "core/keys.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"

namespace bd {

std::unique_ptr<LocalizationManager> LocalizationManager::_instance;

namespace {

// Per run: why the tables failed, and the engine whose shutdown resets it all.
std::optional<std::string> tableFailure;
Engine* resetHookedOn = nullptr;

StringTable readTable(const Resources& resources, const char* path) {
  std::optional<std::string> text = resources.loadText(path);
  if (!text) throw StringTableError(path, 0, "the table cannot be read");
  return parseStringTable(*text, path);
}

}  // namespace

LocalizationManager::LocalizationManager(const Resources& resources, PrefStore& prefs)
    : prefs_(prefs), dic1(readTable(resources, kChineseTable)), dic2(readTable(resources, kEnglishTable)) {}

LocalizationManager* LocalizationManager::GetInstance(Engine& engine) {
  if (_instance) return _instance.get();
  if (tableFailure) return nullptr;
  if (resetHookedOn != &engine) {
    resetHookedOn = &engine;
    engine.addShutdownHook([] {
      _instance.reset();
      tableFailure.reset();
      resetHookedOn = nullptr;
    });
  }
  try {
    _instance = std::make_unique<LocalizationManager>(engine.resources(), engine.prefs());
  } catch (const StringTableError& e) {
    tableFailure = e.what();
    engine.log().write(std::string("string tables unusable: ") + e.what());
    return nullptr;
  }
  PrefStore& prefs = engine.prefs();
  if (!prefs.hasKey(keys::kLang)) {
    // The first language comes from the bridge's channel: a scene without the
    // bridge stops the run as every other call of it does, and no half-made
    // tables stay behind for the next caller.
    if (!Constant::instance) _instance.reset();
    prefs.setString(keys::kLang, Constant::bridge().getChannel() == "overseas" ? english : chinese);
  }
  _instance->setLang(prefs.getString(keys::kLang));
  return _instance.get();
}

std::optional<std::string> LocalizationManager::failure() { return tableFailure; }

void LocalizationManager::setLang(const std::string& lan) {
  language = lan;
  prefs_.setString(keys::kLang, lan);
}

const std::string* LocalizationManager::GetValue(const std::string& key) const {
  const StringTable& table = language == chinese ? dic1 : dic2;
  auto it = table.find(key);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace bd
