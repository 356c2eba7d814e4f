/*
 * Works out one frame of sound by comparing the scene with what the previous poll remembered. poll
 * fills a SoundFrame with volume and engine state, lets three watchers add cues for the changes
 * they notice, then drains the queued plays and interface clicks and picks the music. Each watcher
 * ends by replacing its stored snapshot, so a change is heard once.
 */
#include "sound/sound_cues.h"

#include "core/keys.h"
#include "level/mission_complete.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/vehicle.h"
#include "sound/game_sounds.h"

namespace bd {

namespace {

// The pick-up film every collection point's arm plays, and the drop-off's unloading.
constexpr const char* kPickupClip = "Take 001";
constexpr const char* kUnloadClip = "unload";
// An Animation met for the first time counts as just started only below this clipTime; one further
// into its film stays silent.
constexpr float kJustStarted = 0.5f;  // seconds

}  // namespace

// A listed name maps to itself. kMusic is not in the list, so playing "music" comes out as a
// click, like any unknown name.
std::string SoundCues::clipFor(const std::string& played) {
  using namespace sounds;
  for (const char* known : {kClick, kCoin, kArm, kUnload, kWin, kFail, kTick}) {
    if (played == known) return played;
  }
  // Any other sound a scene names is a button's.
  return played.empty() ? std::string() : std::string(kClick);
}

SoundFrame SoundCues::poll(Engine& engine) {
  SoundFrame frame;
  frame.masterVolume = engine.audio().masterVolume();
  const bool running = engine.time().timeScale() > 0.0f;
  for (Component* c : engine.componentsOf(VehicleController::staticClass())) {
    if (!c->isActiveAndEnabled()) continue;
    frame.engineRunning = running;
    frame.engineKmh = static_cast<VehicleController*>(c)->speedKmh;
    // Only the first active vehicle counts; without one the frame keeps its default engine values.
    break;
  }
  watchAnimations(engine, frame);
  watchOutcome(engine, frame);
  watchCoins(engine, frame);
  Audio& audio = engine.audio();
  for (const std::string& played : audio.takePlayed()) {
    if (std::string clip = clipFor(played); !clip.empty()) frame.cues.push_back(std::move(clip));
  }
  for (int n = audio.takeInterfaceClicks(); n > 0; --n) frame.cues.push_back(sounds::kClick);
  // The music switch's key; before anything has written it the music plays.
  const PrefStore& prefs = engine.prefs();
  if (!prefs.hasKey(keys::kMusic) || prefs.getInt(keys::kMusic) == 1) frame.music = sounds::kMusic;
  return frame;
}

void SoundCues::watchAnimations(Engine& engine, SoundFrame& frame) {
  // Built afresh on each poll so that objects gone from the scene drop out.
  std::map<int, int> plays;
  for (Component* c : engine.componentsOf(Animation::staticClass())) {
    const auto* a = static_cast<const Animation*>(c);
    const int id = c->object().instanceId();
    plays[id] = a->playCount;
    auto seen = animationPlays_.find(id);
    // An arm switched on to play its film in the same frame is new here, but only just started.
    const bool started = seen != animationPlays_.end() ? a->playCount > seen->second
                                                       : a->playCount > 0 && a->clipTime < kJustStarted;
    if (started && a->current == kPickupClip) frame.cues.push_back(sounds::kArm);
  }
  animationPlays_ = std::move(plays);
  std::map<int, bool> on;
  for (Component* c : engine.componentsOf(Animator::staticClass())) {
    const auto* a = static_cast<const Animator*>(c);
    const int id = c->object().instanceId();
    const bool now = a->isActiveAndEnabled();
    on[id] = now;
    auto seen = animatorOn_.find(id);
    // Needs an earlier poll that saw the same object switched off, so an animator first met
    // running is silent.
    if (seen != animatorOn_.end() && now && !seen->second && a->clip == kUnloadClip) frame.cues.push_back(sounds::kUnload);
  }
  animatorOn_ = std::move(on);
}

void SoundCues::watchOutcome(Engine& engine, SoundFrame& frame) {
  std::map<int, bool> shown;
  for (Component* c : engine.componentsOf(missioncomplete::staticClass())) {
    const auto* outcome = static_cast<const missioncomplete*>(c);
    const std::pair<const ObjRef*, const char*> dialogs[] = {{&outcome->completedialogs, sounds::kWin},
                                                             {&outcome->faileddialogs, sounds::kFail}};
    for (const auto& [ref, clip] : dialogs) {
      Object* dialog = ref->get();
      // A null reference stays out of the snapshot, so a dialog that turns up later first sets its
      // baseline.
      if (!dialog) continue;
      const int id = dialog->instanceId();
      const bool now = dialog->activeInHierarchy();
      shown[id] = now;
      auto seen = dialogShown_.find(id);
      if (seen != dialogShown_.end() && now && !seen->second) frame.cues.push_back(clip);
    }
  }
  dialogShown_ = std::move(shown);
}

void SoundCues::watchCoins(Engine& engine, SoundFrame& frame) {
  const PrefStore& prefs = engine.prefs();
  const int coins = prefs.hasKey(keys::kCoin) ? prefs.getInt(keys::kCoin) : -1;
  // Going from 100 to 150 rings once, whatever the gain; 150 to 120 is silent but becomes the new
  // baseline. The step from -1 to a first balance is silent too.
  if (coins_ >= 0 && coins > coins_) frame.cues.push_back(sounds::kCoin);
  coins_ = coins;
}

}  // namespace bd
