/*
 * Turns button presses and captured keys into changes of the engine's Desktop settings and
 * repaints the rows from what Desktop then reports. The window, resolution, quality and volume
 * buttons share one path: change the settings, then refresh, which reads them back. Two members
 * steer the keyboard: holding_ is set from open to close, and waitingFor names the game key being
 * bound. holdKeys has to run after either changes, since Desktop learns of it only there. While
 * the screen holds keys, update drains them into handle.
 */
#include "frontend/desktop_settings_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "localization/localization_manager.h"
#include "localization/localization_text.h"
#include "platform/desktop.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace bd {

namespace {

constexpr std::array<RenderQuality, 4> kQualities{RenderQuality::Auto, RenderQuality::Low, RenderQuality::Medium,
                                                  RenderQuality::High};

// Reads "1280x720" as {1280, 720}. A missing number, another separator or a size of zero or less
// returns false and leaves out untouched, so the caller can skip that entry.
bool parseSize(const std::string& text, glm::ivec2& out) {
  int w = 0, h = 0;
  char x = 0;
  if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w <= 0 || h <= 0) return false;
  out = {w, h};
  return true;
}

}  // namespace

void DesktopSettingsScreen::describe(ClassBuilder<DesktopSettingsScreen>& c) {
  c.field("overlay", &DesktopSettingsScreen::overlay);
  c.field("windowValue", &DesktopSettingsScreen::windowValue);
  c.field("resolutionValue", &DesktopSettingsScreen::resolutionValue);
  c.field("qualityValue", &DesktopSettingsScreen::qualityValue);
  c.field("volumeValue", &DesktopSettingsScreen::volumeValue);
  c.field("resolutions", &DesktopSettingsScreen::resolutions);
  c.field("bindKeys", &DesktopSettingsScreen::bindKeys);
  c.field("bindTexts", &DesktopSettingsScreen::bindTexts);
  c.field("message", &DesktopSettingsScreen::message);
  c.field("volumeStep", &DesktopSettingsScreen::volumeStep);
  c.field("waitingFor", &DesktopSettingsScreen::waitingFor);
  c.op("open", &DesktopSettingsScreen::open);
  c.op("close", &DesktopSettingsScreen::close);
  c.op("toggleWindow", &DesktopSettingsScreen::toggleWindow);
  c.op("nextResolution", &DesktopSettingsScreen::nextResolution);
  c.op("previousResolution", &DesktopSettingsScreen::previousResolution);
  c.op("nextQuality", &DesktopSettingsScreen::nextQuality);
  c.op("previousQuality", &DesktopSettingsScreen::previousQuality);
  c.op("volumeUp", &DesktopSettingsScreen::volumeUp);
  c.op("volumeDown", &DesktopSettingsScreen::volumeDown);
  c.op("bind", &DesktopSettingsScreen::bind);
  c.op("resetKeys", &DesktopSettingsScreen::resetKeys);
}

Desktop* DesktopSettingsScreen::desktop() const { return engine().desktop(); }

// The hold is worked out afresh from both members: closed gives Nothing, open gives BackKey, open
// with a key to bind gives EveryKey.
void DesktopSettingsScreen::holdKeys() {
  Desktop* d = desktop();
  if (!d) return;
  if (!holding_) d->hold(Desktop::Hold::Nothing);
  else d->hold(waitingFor.empty() ? Desktop::Hold::BackKey : Desktop::Hold::EveryKey);
}

void DesktopSettingsScreen::open() {
  if (overlay) overlay->setActive(true);
  holding_ = true;
  // Cleared before holdKeys, because a name left here would make it ask for every key instead of
  // the back key alone.
  waitingFor.clear();
  holdKeys();
  say("");
  refresh();
}

void DesktopSettingsScreen::close() {
  if (overlay) overlay->setActive(false);
  // Remembered so that closing a screen that is not open leaves Desktop's hold alone.
  const bool was = holding_;
  holding_ = false;
  waitingFor.clear();
  if (was) holdKeys();
}

void DesktopSettingsScreen::onDisable() {
  // A screen that goes with its scene gives the keys back.
  if (holding_) close();
}

void DesktopSettingsScreen::toggleWindow() {
  if (Desktop* d = desktop()) d->change([](DesktopSettings& s) { s.fullscreen = !s.fullscreen; });
  refresh();
}

// Compares sizes by area and relies on the list running from smallest to largest. With 1280x720,
// 1600x900 and 1920x1080 listed and a window of 1366x768, forward picks 1600x900 and backward
// 1280x720.
void DesktopSettingsScreen::stepResolution(int direction) {
  Desktop* d = desktop();
  if (!d || resolutions.empty()) return;
  std::vector<glm::ivec2> sizes;
  for (const std::string& r : resolutions) {
    glm::ivec2 s;
    if (parseSize(r, s)) sizes.push_back(s);
  }
  if (sizes.empty()) return;
  const glm::ivec2 now = d->current().windowSize;
  // The next listed size past the current one (the current one need not be listed).
  auto area = [](glm::ivec2 s) { return static_cast<long>(s.x) * s.y; };
  // The starting choice is the wrap-around: it stands when no listed size lies beyond the current
  // one, so forward from the largest gives the first and backward from the smallest gives the
  // last.
  glm::ivec2 chosen = direction > 0 ? sizes.front() : sizes.back();
  if (direction > 0) {
    for (glm::ivec2 s : sizes) {
      if (area(s) > area(now)) {
        chosen = s;
        break;
      }
    }
  } else {
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
      if (area(*it) < area(now)) {
        chosen = *it;
        break;
      }
    }
  }
  d->change([chosen](DesktopSettings& s) { s.windowSize = chosen; });
  refresh();
}

void DesktopSettingsScreen::nextResolution() { stepResolution(1); }
void DesktopSettingsScreen::previousResolution() { stepResolution(-1); }

void DesktopSettingsScreen::stepQuality(int direction) {
  Desktop* d = desktop();
  if (!d) return;
  const auto at = std::find(kQualities.begin(), kQualities.end(), d->current().quality) - kQualities.begin();
  const int n = static_cast<int>(kQualities.size());
  // Adding n before the second remainder keeps the index from going negative, as % keeps the sign
  // in C++: from Auto at 0, a step of -1 gives -1, then 3, which is High.
  const RenderQuality q = kQualities[static_cast<size_t>(((at + direction) % n + n) % n)];
  d->change([q](DesktopSettings& s) { s.quality = q; });
  refresh();
}

void DesktopSettingsScreen::nextQuality() { stepQuality(1); }
void DesktopSettingsScreen::previousQuality() { stepQuality(-1); }

void DesktopSettingsScreen::volumeUp() {
  const float by = volumeStep;
  if (Desktop* d = desktop()) {
    // Rounding to whole hundredths keeps float error from piling up over repeated presses; the
    // clamp then holds the ends, so 0.95 plus 0.1 becomes 1.0.
    d->change([by](DesktopSettings& s) { s.outputVolume = std::clamp(std::round((s.outputVolume + by) * 100.0f) / 100.0f, 0.0f, 1.0f); });
  }
  refresh();
}

void DesktopSettingsScreen::volumeDown() {
  const float by = volumeStep;
  if (Desktop* d = desktop()) {
    d->change([by](DesktopSettings& s) { s.outputVolume = std::clamp(std::round((s.outputVolume - by) * 100.0f) / 100.0f, 0.0f, 1.0f); });
  }
  refresh();
}

// Only arms the wait. The binding is made in handle, once update delivers a key that Desktop
// accepts.
void DesktopSettingsScreen::bind(std::string gameKey) {
  waitingFor = gameKey;
  holdKeys();
  say("desktop.keys.press", gameKey);
}

void DesktopSettingsScreen::resetKeys() {
  if (Desktop* d = desktop()) d->resetKeys();
  // A reset also ends a wait in progress, so the hold falls back to the back key while the screen
  // stays open.
  waitingFor.clear();
  holdKeys();
  say("desktop.keys.reset");
  refresh();
}

// An empty tableKey blanks the line. If the localization manager or the phrase is missing, the key
// itself is shown; keyName follows after a space.
void DesktopSettingsScreen::say(const std::string& tableKey, const std::string& keyName) {
  if (!message) return;
  std::string text;
  if (!tableKey.empty()) {
    const LocalizationManager* tables = LocalizationManager::GetInstance(engine());
    const std::string* phrase = tables ? tables->GetValue(tableKey) : nullptr;
    text = phrase ? *phrase : tableKey;
  }
  if (!keyName.empty()) text += " " + keyName;
  message->text = text;
}

void DesktopSettingsScreen::refresh() {
  Desktop* d = desktop();
  if (!d) return;
  const DesktopSettings s = d->current();
  if (windowValue) windowValue->key = s.fullscreen ? "desktop.window.fullscreen" : "desktop.window.windowed";
  if (resolutionValue) resolutionValue->text = std::to_string(s.windowSize.x) + "x" + std::to_string(s.windowSize.y);
  if (qualityValue) qualityValue->key = std::string("desktop.quality.") + qualityName(s.quality);
  // Rounded, not truncated, so a product just under a whole percent does not show one percent too
  // low.
  if (volumeValue) volumeValue->text = std::to_string(static_cast<int>(std::lround(s.outputVolume * 100.0f))) + "%";
  // Keys and texts are paired by index; the shorter list ends the loop.
  for (size_t i = 0; i < bindKeys.size() && i < bindTexts.size(); ++i) {
    if (bindTexts[i]) bindTexts[i]->text = d->keyboardKeyFor(keyFromName(bindKeys[i]));
  }
}

// With a binding pending, a key either cancels, is ignored, is refused or completes it; otherwise
// only Escape matters.
void DesktopSettingsScreen::handle(const std::string& name, bool pad) {
  if (!waitingFor.empty()) {
    // Escape and the pad's B give up; the pad binds nothing.
    if (name == "Escape") {
      waitingFor.clear();
      holdKeys();
      say("");
      return;
    }
    if (pad) return;
    // A fixed or refused key returns with waitingFor still set, so the player can try another key
    // at once.
    if (Desktop::fixedKey(name)) {
      say("desktop.keys.fixed", name);
      return;
    }
    // An empty string from bind means success; without a Desktop the placeholder text counts as a
    // refusal.
    const std::string refused = desktop() ? desktop()->bind(keyFromName(waitingFor), name) : "no settings";
    if (!refused.empty()) {
      say("desktop.keys.taken", name);
      return;
    }
    waitingFor.clear();
    holdKeys();
    say("");
    refresh();
    return;
  }
  if (name == "Escape") close();
}

void DesktopSettingsScreen::update() {
  Desktop* d = desktop();
  if (!holding_ || !d) return;
  for (const CapturedKey& k : d->takeHeld()) {
    if (!holding_) break;  // closed by an earlier key of this frame
    handle(k.name, k.pad);
  }
}

BD_REGISTER(DesktopSettingsScreen)

}  // namespace bd
