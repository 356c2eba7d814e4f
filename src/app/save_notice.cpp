#include "app/save_notice.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_loader.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/scenes.h"

namespace bd {

namespace {
constexpr const char* kNames[] = {"saveFailed", "restoredBackup", "restoredEmpty"};

// "cannot write /home/.../prefs.txt.tmp: No space left on device" reads to a
// player as its last part; the path stays in the log.
std::string reasonOf(const std::string& error) {
  const size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}
}  // namespace

void SaveNotice::load(Resources& resources) {
  // Asset folders made for tests hold only their scenes: no strip there, the log still tells.
  auto text = resources.loadText(kFile);
  if (!text) return;
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw SceneError(std::string(kFile) + ": not a JSON object");
  for (const char* lang : {"zh", "en"}) {
    for (const char* name : kNames) {
      const auto texts = doc.find("texts");
      const bool ok = texts != doc.end() && texts->is_object() && texts->contains(lang) && (*texts)[lang].is_object() &&
                      (*texts)[lang].contains(name) && (*texts)[lang][name].is_string();
      if (!ok) throw SceneError(std::string(kFile) + ": texts." + lang + "." + name + ": a text is needed here");
      texts_[lang][name] = (*texts)[lang][name].get<std::string>();
    }
  }
  sceneText_ = *text;
}

std::string SaveNotice::wanted(Engine& engine, PrefStore& prefs) {
  // Any language other than Chinese reads English, as the string tables do.
  const auto& texts = texts_[prefs.getString("lang") == "zh" ? "zh" : "en"];
  if (std::string error = prefs.saveError(); !error.empty()) {
    std::string text = texts.at("saveFailed");
    if (size_t at = text.find("{reason}"); at != std::string::npos) text.replace(at, 8, reasonOf(error));
    return text;
  }
  const double now = engine.time().unscaledTime();
  if (restoredUntil_ < 0.0) restoredUntil_ = now + kRestoredSeconds;
  if (now >= restoredUntil_) return {};
  switch (prefs.restored()) {
    case PrefRestore::FromBackup: return texts.at("restoredBackup");
    case PrefRestore::Emptied: return texts.at("restoredEmpty");
    case PrefRestore::Nothing: break;
  }
  return {};
}

namespace {
Object& rootOf(Object& object) {
  Object* top = &object;
  while (top->parent()) top = top->parent();
  return *top;
}
}  // namespace

void SaveNotice::update(Engine& engine, PrefStore& prefs) {
  if (sceneText_.empty()) return;
  std::string text = wanted(engine, prefs);
  if (text.empty()) {
    if (message_ && !shown_.empty()) rootOf(message_->object()).setActive(false);
    shown_.clear();
    return;
  }
  // A scene load takes the strip with it (at once, or at the end of the
  // frame); it comes back over the new scene.
  if (message_ && rootOf(message_->object()).destroyPending()) message_ = nullptr;
  if (!message_) {
    engine.buildFromText(sceneText_, kFile);
    const auto roots = engine.roots();
    Object* strip = roots.empty() ? nullptr : roots.back();
    message_ = strip ? strip->getInChildren<Text>() : nullptr;
    if (!message_) throw SceneError(std::string(kFile) + ": objects: the strip needs a Text");
  }
  if (Object& root = rootOf(message_->object()); !root.activeSelf()) root.setActive(true);
  message_->text = text;
  shown_ = std::move(text);
}

}  // namespace bd
