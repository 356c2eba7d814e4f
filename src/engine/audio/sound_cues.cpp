/*
 * Finds the moments that need a sound by comparing the scene at each poll with what the poll
 * before saw. The animation and dialog watchers build a new map of states by instance id and put
 * it in place of the old one, so objects that have gone are forgotten. Cues from the watchers come
 * first in the frame, then the sounds game code played, then interface clicks.
 */
#include "engine/audio/sound_cues.h"

#include "platform/animation.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/vehicle.h"

namespace bd {

namespace {

// The pick-up film every collection point's arm plays, and the drop-off's unloading.
constexpr const char* kPickupClip = "Take 001";
constexpr const char* kUnloadClip = "unload";
// An arm first seen with its film further along than this counts as already under way and gets no
// cue.
constexpr float kJustStarted = 0.5f;  // seconds

}  // namespace

std::string SoundCues::clipFor(const std::string& played) {
  for (const char* known : {"click", "coin", "arm", "unload", "win", "fail", "tick"}) {
    if (played == known) return played;
  }
  // Any other sound a scene names is a button's.
  return played.empty() ? std::string() : std::string("click");
}

SoundFrame SoundCues::poll(Engine& engine) {
  SoundFrame frame;
  frame.masterVolume = engine.audio().masterVolume();
  // A time scale of 0 silences the engine even if the truck still has speed. Only the first active
  // truck found is used.
  const bool running = engine.time().timeScale() > 0.0f;
  for (Component* c : engine.componentsOf(VehicleController::staticClass())) {
    if (!c->isActiveAndEnabled()) continue;
    frame.engineRunning = running;
    frame.engineKmh = static_cast<VehicleController*>(c)->speedKmh;
    break;
  }
  watchAnimations(engine, frame);
  watchOutcome(engine, frame);
  watchCoins(engine, frame);
  Audio& audio = engine.audio();
  for (const std::string& played : audio.takePlayed()) {
    if (std::string clip = clipFor(played); !clip.empty()) frame.cues.push_back(std::move(clip));
  }
  for (int n = audio.takeInterfaceClicks(); n > 0; --n) frame.cues.push_back("click");
  // The music switch's key; before anything has written it the music plays.
  const PrefStore& prefs = engine.prefs();
  frame.music = !prefs.hasKey("music") || prefs.getInt("music") == 1;
  return frame;
}

// A play shows as a rise in playCount, so replaying the same clip counts: 2 then 3 gives a cue, 3
// then 3 none. Several plays between two polls give one cue.
void SoundCues::watchAnimations(Engine& engine, SoundFrame& frame) {
  std::map<int, int> plays;
  for (Component* c : engine.componentsOf(Animation::staticClass())) {
    const auto* a = static_cast<const Animation*>(c);
    const int id = c->object().instanceId();
    plays[id] = a->playCount;
    auto seen = animationPlays_.find(id);
    // An arm switched on to play its film in the same frame is new here, but only just started.
    const bool started = seen != animationPlays_.end() ? a->playCount > seen->second
                                                       : a->playCount > 0 && a->clipTime < kJustStarted;
    if (started && a->current == kPickupClip) frame.cues.push_back("arm");
  }
  animationPlays_ = std::move(plays);
  std::map<int, bool> on;
  for (Component* c : engine.componentsOf(Animator::staticClass())) {
    const auto* a = static_cast<const Animator*>(c);
    const int id = c->object().instanceId();
    const bool now = a->isActiveAndEnabled();
    on[id] = now;
    auto seen = animatorOn_.find(id);
    // No play count is read here, so the cue is the change from off to on. An animator already on
    // when first seen stays silent.
    if (seen != animatorOn_.end() && now && !seen->second && a->clip == kUnloadClip) frame.cues.push_back("unload");
  }
  animatorOn_ = std::move(on);
}

// The outcome class and its fields are found by name at run time, so a game without them simply
// gets no win or fail sound.
void SoundCues::watchOutcome(Engine& engine, SoundFrame& frame) {
  const ClassInfo* outcome = ClassRegistry::instance().find("missioncomplete");
  std::map<int, bool> shown;
  if (outcome) {
    const std::pair<const char*, const char*> dialogs[] = {{"completedialogs", "win"}, {"faileddialogs", "fail"}};
    for (Component* c : engine.componentsOf(*outcome)) {
      for (const auto& [field, clip] : dialogs) {
        const FieldInfo* f = outcome->field(field);
        if (!f) continue;
        const Value v = f->get(*c);
        Object* dialog = v.is<ObjRef>() ? v.as<ObjRef>().get() : nullptr;
        if (!dialog) continue;
        const int id = dialog->instanceId();
        const bool now = dialog->activeInHierarchy();
        // Hidden dialogs are recorded too; without that baseline their opening could not be told
        // from a first sight.
        shown[id] = now;
        auto seen = dialogShown_.find(id);
        if (seen != dialogShown_.end() && now && !seen->second) frame.cues.push_back(clip);
      }
    }
  }
  dialogShown_ = std::move(shown);
}

// Only a rise from a known balance sounds: 50 to 80 gives one cue, while 80 to 30 or a first
// reading of 80 gives none. If the key disappears, the balance is unknown again and the next
// reading is silent.
void SoundCues::watchCoins(Engine& engine, SoundFrame& frame) {
  const PrefStore& prefs = engine.prefs();
  const int coins = prefs.hasKey("coin") ? prefs.getInt("coin") : -1;
  if (coins_ >= 0 && coins > coins_) frame.cues.push_back("coin");
  coins_ = coins;
}

}  // namespace bd
