/*
 * Shows the pause, win and failure panels over a running level and stops play behind them. The
 * time scale ties the methods together: 1 means play and 0 means frozen, pause() acts only at 1
 * and resumegame() only at 0. The methods that open a panel do not freeze the game themselves but
 * schedule a delayed call that does. wingame() pays the coins at once and leaves the amount in
 * rewardNum, which clickThree() needs later to add the rest of the triple reward.
 */
#include "level/mission_complete.h"

#include <string>

#include "controls/steering_mode.h"
#include "core/constant.h"
#include "frontend/coins.h"
#include "level/scene_objects.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "core/keys.h"

namespace bd {

namespace {
Constant& bridge() { return Constant::bridge(); }
const char* boolText(bool b) { return b ? "True" : "False"; }
}  // namespace

void missioncomplete::describe(ClassBuilder<missioncomplete>& c) {
  c.field("kartcanvas", &missioncomplete::kartcanvas);
  c.field("menu", &missioncomplete::menu);
  c.field("retry", &missioncomplete::retry);
  c.field("nextLevel", &missioncomplete::nextLevel);
  c.field("pausedialogs", &missioncomplete::pausedialogs);
  c.field("faileddialogs", &missioncomplete::faileddialogs);
  c.field("completedialogs", &missioncomplete::completedialogs);
  c.field("steeringwheel", &missioncomplete::steeringwheel);
  c.field("gamefail", &missioncomplete::gamefail);
  c.field("pauseads", &missioncomplete::pauseads);
  c.field("gamewin", &missioncomplete::gamewin);
  c.field("three", &missioncomplete::three);
  c.field("close", &missioncomplete::close);
  c.field("rewardText", &missioncomplete::rewardText);
  c.field("rewardNum", &missioncomplete::rewardNum);

  c.op("wingame", &missioncomplete::wingame);
  c.op("gameover", &missioncomplete::gameover);
  c.op("pause", &missioncomplete::pause);
  c.op("resumegame", &missioncomplete::resumegame);
  c.op("clickThree", &missioncomplete::clickThree);
  c.op("closeThree", &missioncomplete::closeThree);
  c.op("Mainmenu", &missioncomplete::Mainmenu);
  c.op("restart", &missioncomplete::restart);
  c.op("nextlevel", &missioncomplete::nextlevel);
  c.op("ADscall", &missioncomplete::ADscall);
  c.op("gameoverads", &missioncomplete::gameoverads);
  c.op("levelCompleteads", &missioncomplete::levelCompleteads);
  c.op("GamePausedOnFailed", &missioncomplete::GamePausedOnFailed);
}
BD_REGISTER(missioncomplete)

void missioncomplete::start() {
  gamefail = false;
  pauseads = false;
  gamewin = false;
  log().write("开始游戏");
  bridge().changeState(2);
}

void missioncomplete::update() {
  // The end panels have their own buttons; the back key leaves them alone.
  if (isActive(faileddialogs) || isActive(completedialogs)) return;
  // Switching away while playing pauses, as the back key does on a phone.
  const bool focusGoneWhilePlaying = input().focusLost() && time().timeScale() == 1.0f;
  if (!input().keyDown(Key::Escape) && !focusGoneWhilePlaying) return;
  // Once the game is frozen a lost focus no longer gets this far, as it counts only at time scale
  // 1, so switching away cannot resume a paused game.
  if (isActive(pausedialogs)) {
    resumegame();
  } else {
    pause();
  }
}

int missioncomplete::payoutFor(const PrefStore& prefs) {
  // Stays 0 when the loop finds no locked level, which leaves the base payout of 100. With levels
  // 2 and 3 unlocked and 4 not, the loop stops at n = 4 and a win pays 100 x 4 + 100 = 500.
  int lowestLocked = 0;
  for (int n = 2; n <= 8; ++n) {
    if (prefs.getInt(keys::levelUnlock(n)) != 1) {
      lowestLocked = n;
      break;
    }
  }
  return 100 * lowestLocked + 100;
}

void missioncomplete::wingame() {
  // The two end panels exclude each other: whichever is open makes the other method return at
  // once, so a failed run is not paid.
  if (isActive(faileddialogs)) return;
  setWheelSteering(steeringwheel.get(), false);
  setActive(completedialogs, true);
  invoke(&missioncomplete::levelCompleteads, 0.01);
  // The freeze is delayed so that the scene goes on moving behind the new panel for a moment.
  invoke(&missioncomplete::GamePausedOnFailed, 1.0);

  rewardNum = payoutFor(prefs());
  prefs().setInt(keys::kCoin, saturatingAdd(prefs().getInt(keys::kCoin), rewardNum));
  if (rewardText) rewardText->text = std::to_string(rewardNum);
  // Without a video to offer, the triple reward cannot be taken: navigation at once.
  if (!bridge().getReward()) {
    setActive(menu, true);
    setActive(retry, true);
    setActive(nextLevel, true);
  }
  log().write("胜利");
  bridge().changeState(3);
}

void missioncomplete::gameover() {
  if (isActive(completedialogs)) return;
  setActive(faileddialogs, true);
  setActive(kartcanvas, false);
  setWheelSteering(steeringwheel.get(), false);
  invoke(&missioncomplete::gameoverads, 0.01);
  invoke(&missioncomplete::GamePausedOnFailed, 1.0);
  log().write("失败");
  bridge().changeState(3);
}

void missioncomplete::clickThree() {
  // The reward may come back after the scene has gone: the coins are the
  // player's all the same; only the panel is no longer there to update.
  Ref<missioncomplete> self(this);
  PrefStore& store = prefs();
  const int reward = rewardNum;
  bridge().openVideo([self, &store, reward] {
    // Twice the payout, because wingame() has already paid it once: a reward of 400 adds 800 here,
    // 1200 in all, and the text shows 3 x 400 = 1200.
    store.setInt(keys::kCoin, saturatingAdd(store.getInt(keys::kCoin), saturatingAdd(reward, reward)));
    missioncomplete* m = self.get();
    if (!m) return;
    if (m->rewardText) m->rewardText->text = std::to_string(3 * m->rewardNum);
    m->closeThree();
  });
}

// Ends the offer either way: as an operation of its own, and from clickThree() once the reward is
// paid.
void missioncomplete::closeThree() {
  setActive(menu, true);
  setActive(retry, true);
  setActive(nextLevel, true);
  setActive(three, false);
  setActive(close, false);
}

void missioncomplete::pause() {
  // Only from play: panels that froze the game keep their own flow.
  if (time().timeScale() != 1.0f) return;
  setActive(kartcanvas, false);
  setActive(pausedialogs, true);
  audio().setMasterVolume(0.0f);
  setWheelSteering(steeringwheel.get(), false);
  // Until ADscall() has run the time scale is still 1, and resumegame() would turn back at its
  // check.
  invoke(&missioncomplete::ADscall, 0.01);
  log().write("insert 暂停");
  bridge().changeState(10);
}

void missioncomplete::resumegame() {
  pauseads = false;
  if (time().timeScale() != 0.0f) return;
  time().setTimeScale(1.0f);
  setActive(kartcanvas, true);
  restoreWheelSteering(steeringwheel.get(), prefs());
  if (pausedialogs) {
    pausedialogs->setActive(false);
    if (auto* animator = pausedialogs->get<Animator>()) animator->setEnabled(false);
  }
  // The volume follows the stored sound setting instead of going straight to 1, so a player who
  // had turned the sound off stays in silence after a pause.
  audio().setMasterVolume(prefs().getInt(keys::kSoundOnOff) != 0 ? 1.0f : 0.0f);
}

void missioncomplete::ADscall() {
  pauseads = true;
  time().setTimeScale(0.0f);
}

void missioncomplete::gameoverads() {
  if (!gamefail) log().write("gameover ads called...");
  gamefail = true;
}

void missioncomplete::levelCompleteads() {
  if (!gamewin) {
    log().write(std::string(boolText(gamewin)) + "gamewin false");
    log().write("gamewin ads called...");
  }
  // Set between the two messages, so a first call logs "Falsegamewin false" and then "Truegamewin
  // true", while a repeated call logs only the latter.
  gamewin = true;
  log().write(std::string(boolText(gamewin)) + "gamewin true");
}

// Despite its name it also freezes the game after a win, as wingame() schedules it too.
void missioncomplete::GamePausedOnFailed() { time().setTimeScale(0.0f); }

void missioncomplete::Mainmenu() { scenes().load("Mainmenu"); }

void missioncomplete::restart() {
  Ref<missioncomplete> self(this);
  bridge().openVideo([self] {
    // The level starts over with the level still stored in "levels".
    if (missioncomplete* m = self.get()) m->scenes().load(m->scenes().activeIndex());
  });
}

void missioncomplete::nextlevel() {
  // The loop only asks whether at least one level is marked completed; the scene loaded is the
  // same for each. With none marked, nothing happens.
  for (int n = 1; n <= 8; ++n) {
    if (prefs().getInt(keys::levelCompleted(n)) == 1) {
      scenes().load("levelselection");
      return;
    }
  }
}

}  // namespace bd
