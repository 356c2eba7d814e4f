#include "frontend/level_selection.h"

#include <string>

#include "core/constant.h"
#include "core/keys.h"
#include "frontend/screen_switch.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace bd {

namespace {
constexpr int kFirstLockedLevel = 2;
bool unlocked(PrefStore& prefs, int level) { return prefs.getInt(keys::levelUnlock(level)) == 1; }
}  // namespace

void levelselection::describe(ClassBuilder<levelselection>& c) {
  c.field("lockpanel", &levelselection::lockpanel);
  c.field("scrolling", &levelselection::scrolling);
  c.field("lockimges", &levelselection::lockimges);
  c.field("giftBtn", &levelselection::giftBtn);
  c.field("levelGift", &levelselection::levelGift);
  c.field("levelGiftNum", &levelselection::levelGiftNum);
  c.op("updateUi", &levelselection::updateUi);
  c.op("levelselect", &levelselection::levelselect);
  c.op("lockpanel1", &levelselection::lockpanel1);
  c.op("backtomenu", &levelselection::backtomenu);
  c.op("clickGift", &levelselection::clickGift);
}

void levelselection::awake() {
  // Arriving from a paused outcome screen must not leave the menus frozen.
  time().setTimeScale(1.0f);
  updateUi();
  if (Constant::bridge().getReward()) {
    log().write("levelGiftNum" + std::to_string(levelGiftNum));
    if (levelGiftNum != 0) setShown(levelGift, true);
  }
  log().write("选关");
  Constant::bridge().changeState(4);
}

void levelselection::update() {
  if (scenes().activeName() == "levelselection" && input().keyDown(Key::Escape)) scenes().load("Mainmenu");
}

void levelselection::updateUi() {
  levelGiftNum = 0;
  for (int level = kFirstLockedLevel; level <= keys::kLevelCount; ++level) {
    size_t entry = static_cast<size_t>(level - kFirstLockedLevel);
    const ObjRef lock = entry < lockimges.size() ? lockimges[entry] : ObjRef();
    if (unlocked(prefs(), level)) {
      setShown(lock, false);
    } else {
      setShown(lock, true);
      setShown(giftBtn, true);
    }
  }
  for (int level = kFirstLockedLevel; level <= keys::kLevelCount; ++level) {
    if (!unlocked(prefs(), level)) {
      levelGiftNum = level;
      break;
    }
  }
  if (!Constant::bridge().getReward() || levelGiftNum == 0) setShown(giftBtn, false);
}

void levelselection::levelselect(int num) {
  // Written before the lock test: a level started from here is never free mode.
  prefs().setInt(keys::kFreeModeSelect, 1);
  prefs().setInt(keys::kFreeModeScriptOff, 1);
  if (num == 1 || unlocked(prefs(), num)) {
    prefs().setInt(keys::kLevels, num);
    for (int i = 1; i <= keys::kLevelCount; ++i) {
      log().write("for loop workingggggggggggggggg" + std::to_string(i));
      prefs().setInt(keys::levelCars(i), i == num ? 1 : 0);
      log().write("forloop elseeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee" + std::to_string(i));
    }
    scenes().load("store");
  } else {
    setShown(lockpanel, true);
    setShown(scrolling, false);
    invoke(&levelselection::lockpanel1, 1.0);
  }
}

void levelselection::lockpanel1() {
  setShown(lockpanel, false);
  setShown(scrolling, true);
}

void levelselection::backtomenu() { scenes().load("Mainmenu"); }

void levelselection::clickGift() {
  // On the phone the video's success arrives later, and the bridge keeps the
  // listener after this screen is gone: the reward belongs to a live screen.
  Ref<levelselection> self(this);
  PrefStore& store = prefs();
  const int offered = levelGiftNum;
  Constant::bridge().openVideo([self, &store, offered] {
    levelselection* screen = self.get();
    const int level = screen ? screen->levelGiftNum : offered;
    // The gift is only offered while a level is locked.
    if (level < kFirstLockedLevel || level > keys::kLevelCount) return;
    // The level is the player's even if the screen has gone by then.
    store.setInt(keys::levelUnlock(level), 1);
    if (!screen) return;
    size_t entry = static_cast<size_t>(level - kFirstLockedLevel);
    if (entry < screen->lockimges.size()) setShown(screen->lockimges[entry], false);
    screen->updateUi();
    setShown(screen->levelGift, false);
  });
}

BD_REGISTER(levelselection)

}  // namespace bd
