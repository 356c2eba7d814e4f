/*
 * Applies one stored number to the sound and the two pictures every frame. The buttons only write
 * that number, so update is the one place that acts on it.
 */
#include "frontend/music_manager.h"

#include "core/keys.h"
#include "platform/engine.h"
#include "platform/prefs.h"

namespace bd {

void MusicManager::describe(ClassBuilder<MusicManager>& c) {
  c.field("music_on", &MusicManager::music_on);
  c.field("music_off", &MusicManager::music_off);
  c.op("setMusic", &MusicManager::setMusic);
}

void MusicManager::awake() {
  // A first run starts with music on; a choice already stored is kept.
  if (!prefs().hasKey(keys::kMusic)) prefs().setInt(keys::kMusic, 1);
}

void MusicManager::update() {
  const int music = prefs().getInt(keys::kMusic);
  if (music != 0 && music != 1) return;
  audio().setMasterVolume(static_cast<float>(music));
  music_on->setActive(music == 1);
  music_off->setActive(music == 0);
}

void MusicManager::setMusic(int num) { prefs().setInt(keys::kMusic, num); }

BD_REGISTER(MusicManager)

}  // namespace bd
