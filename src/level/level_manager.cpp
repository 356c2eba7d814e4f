/*
 * Runs one level from the number kept in the preferences. start() resets the shared keys, sets up
 * the chosen level and schedules the freeze for the steering choice; steering() or accelero() then
 * unfreezes the game and leads into the tutorial. Each frame update() lowers timeLeft, and the
 * first frame below zero sets kTimeStopped, which holds the time-out back from repeating until
 * getReward() clears it. Three seconds later showwatchvideo() either opens the offer or calls
 * gameover(). Steps that freeze the game or take the controls away count on a later step to undo
 * it.
 */
#include "level/level_manager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "controls/steering_mode.h"
#include "core/constant.h"
#include "frontend/paint.h"
#include "level/free_mode_points.h"
#include "level/point_rows.h"
#include "level/scene_objects.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "core/keys.h"

namespace bd {

// Filled in by start(), so Instance() can return null before that; CountdownWarning tests for it.
Ref<LevelManager> LevelManager::instance;

namespace {

Constant& bridge() { return Constant::bridge(); }

// Only the entries of the levels' chains are switched at start; anything the
// scene lists after level 8's points is left alone.
constexpr size_t kSwitchedPoints = 23;

// Holds the point by reference to the manager's member, so a Stage is meant for the call that
// builds it and not for keeping.
struct Stage {
  const ObjRef& point;
  const char* progress;
};

}  // namespace

void LevelManager::describe(ClassBuilder<LevelManager>& c) {
  c.field("level1", &LevelManager::level1);
  c.field("level2", &LevelManager::level2);
  c.field("level3", &LevelManager::level3);
  c.field("level4", &LevelManager::level4);
  c.field("level5", &LevelManager::level5);
  c.field("level6", &LevelManager::level6);
  c.field("level7", &LevelManager::level7);
  c.field("level8", &LevelManager::level8);
  c.field("level1p1", &LevelManager::level1p1);
  c.field("level2p1", &LevelManager::level2p1);
  c.field("level2p2", &LevelManager::level2p2);
  c.field("level3p1", &LevelManager::level3p1);
  c.field("level3p2", &LevelManager::level3p2);
  c.field("level3p3", &LevelManager::level3p3);
  c.field("level4p1", &LevelManager::level4p1);
  c.field("level4p2", &LevelManager::level4p2);
  c.field("level4p3", &LevelManager::level4p3);
  c.field("level4p4", &LevelManager::level4p4);
  c.field("level5p1", &LevelManager::level5p1);
  c.field("level5p2", &LevelManager::level5p2);
  c.field("level5p3", &LevelManager::level5p3);
  c.field("level5p4", &LevelManager::level5p4);
  c.field("level5p5", &LevelManager::level5p5);
  c.field("level6p1", &LevelManager::level6p1);
  c.field("level6p2", &LevelManager::level6p2);
  c.field("level6p3", &LevelManager::level6p3);
  c.field("level7p1", &LevelManager::level7p1);
  c.field("level7p2", &LevelManager::level7p2);
  c.field("level7p3", &LevelManager::level7p3);
  c.field("level8p1", &LevelManager::level8p1);
  c.field("level8p2", &LevelManager::level8p2);
  c.field("level8p3", &LevelManager::level8p3);
  c.field("selectcarcontrol", &LevelManager::selectcarcontrol);
  c.field("txt", &LevelManager::txt);
  c.field("levelspoints", &LevelManager::levelspoints);
  c.field("missionComplete", &LevelManager::missionComplete);
  c.field("text", &LevelManager::text);
  c.field("timeLeft", &LevelManager::timeLeft);
  c.field("controls", &LevelManager::controls);
  c.field("lastpoint", &LevelManager::lastpoint);
  c.field("gamecontrolls", &LevelManager::gamecontrolls);
  c.field("watchvideo", &LevelManager::watchvideo);
  c.field("timer", &LevelManager::timer);
  c.field("timeupimg", &LevelManager::timeupimg);
  c.field("check", &LevelManager::check);
  c.field("levelcount", &LevelManager::levelcount);
  c.field("truckBody", &LevelManager::truckBody);
  c.field("newMaterials", &LevelManager::newMaterials);
  c.field("showroomPaints", &LevelManager::showroomPaints);
  c.field("teach", &LevelManager::teach);
  c.field("bJieshao", &LevelManager::bJieshao);
  // From tables/levels.json: a row per level.
  c.field("levelTimeLimits", &LevelManager::levelTimeLimits).length(keys::kLevelCount);
  c.field("levelFirstPoints", &LevelManager::levelFirstPoints).length(keys::kLevelCount).atLeast(0);

  c.op("truckslection", &LevelManager::truckslection);
  c.op("hideads", &LevelManager::hideads);
  c.op("steering", &LevelManager::steering);
  c.op("accelero", &LevelManager::accelero);
  c.op("showTeach1", &LevelManager::showTeach1);
  c.op("showTeach2", &LevelManager::showTeach2);
  c.op("showTeach3", &LevelManager::showTeach3);
  c.op("overTeach", &LevelManager::overTeach);
  c.op("showJieShao", &LevelManager::showJieShao);
  c.op("overJieShao", &LevelManager::overJieShao);
  c.op("clickFreeTime", &LevelManager::clickFreeTime);
  c.op("showwatchvideo", &LevelManager::showwatchvideo);
  c.op("extratime", &LevelManager::extratime);
  c.op("getReward", &LevelManager::getReward);
  c.op("gamefailed", &LevelManager::gamefailed);
}
BD_REGISTER(LevelManager)

void LevelManager::start() {
  instance = Ref<LevelManager>(this);
  // One reset per engine, so the next run (or test) starts without a manager.
  static bool resetHooked = false;
  if (!resetHooked) {
    resetHooked = true;
    engine().addShutdownHook([] {
      instance = Ref<LevelManager>();
      resetHooked = false;
    });
  }

  prefs().setInt(keys::kLastPoint, 0);
  truckslection();
  check = false;
  // A 1 left by an earlier time-out would make update() return before handling this run's
  // time-out.
  prefs().setInt(keys::kTimeStopped, 0);
  audio().setMasterVolume(prefs().getInt(keys::kSoundOnOff) != 0 ? 1.0f : 0.0f);
  setActive(selectcarcontrol, true);

  // Goes by the first points of the whole table, not just the chosen level's: with first points 0,
  // 1 and 3, entries 0, 1 and 3 go on and entry 2 goes off.
  for (size_t i = 0; i < levelspoints.size() && i < kSwitchedPoints; ++i) {
    setActive(levelspoints[i], isFirstPointIndex(i));
  }
  if (auto* freePoints = object().get<freemodepoints>()) {
    freePoints->setEnabled(prefs().getInt(keys::kFreeModeScriptOff) != 1);
  }
  prefs().setInt(keys::kLoad, 0);
  // An earlier scene may have ended on a frozen page with the scale still at 0.
  time().setTimeScale(1.0f);
  setUpLevel(prefs().getInt(keys::kLevels));
  // The steering choice waits with the game frozen.
  invoke(&LevelManager::hideads, 0.01);
}

// Searches the whole table for each index, so levelFirstPoints needs no particular order.
bool LevelManager::isFirstPointIndex(size_t i) const {
  return std::find(levelFirstPoints.begin(), levelFirstPoints.end(), static_cast<int>(i)) != levelFirstPoints.end();
}

// A number outside 1 to 8 changes nothing here: levelcount keeps its value, and at its default of
// 0 update() still counts down but skips the time-out.
void LevelManager::setUpLevel(int level) {
  if (level < 1 || level > 8) return;
  const ObjRef* roots[8] = {&level1, &level2, &level3, &level4, &level5, &level6, &level7, &level8};
  setActive(*roots[level - 1], true);
  for (int i = 0; i < 8; ++i) {
    if (i != level - 1) setActive(*roots[i], false);
  }
  // Level 1 reads row 0. at() throws when the table is too short for the level.
  timeLeft = levelTimeLimits.at(static_cast<size_t>(level - 1));
  levelcount = level;
  if (level == 4) {
    // Level 3's markers may still be up from an abandoned run; the guide
    // would prefer them over level 4's.
    prefs().setInt(keys::levelActive(3), 0);
    prefs().setInt(keys::pointActive(3, 3), 0);
  }
  prefs().setInt(keys::levelActive(level), 1);
  // Each point clears its key when it starts, but level 8's third point
  // starts switched off: a key left at 1 by an earlier win would pass the
  // second point's test and end the level a point early.
  for (const PointRow& r : pointRows()) {
    // A row may carry no pointKey, and then there is nothing to clear.
    if (r.level == level && r.pointKey) prefs().setInt(r.pointKey, 0);
  }
}

// Copies the chosen paint's properties into the material already in slot 0 instead of exchanging
// the material. Without a body material, or with a selection outside newMaterials, it returns
// before the showroom colour too.
void LevelManager::truckslection() {
  if (!truckBody) return;
  auto* renderer = truckBody->get<MeshRenderer>();
  MaterialPtr body = renderer ? renderer->material(0) : nullptr;
  int selected = prefs().getInt(keys::kSelectCar);
  // The store only records trucks it sells; anything else keeps the paint.
  if (!body || selected < 0 || selected >= static_cast<int>(newMaterials.size())) return;
  if (const MaterialPtr& paint = newMaterials[static_cast<size_t>(selected)]) body->copyPropertiesFrom(*paint);
  // The colour chosen in the showroom goes on last, on the slots the showroom
  // paints on its own truck; with no colour chosen the truck keeps its paint.
  for (size_t i = 0; i < std::size(keys::kPaintFlags) && i < showroomPaints.size(); ++i) {
    if (prefs().getInt(keys::kPaintFlags[i]) != 1) continue;
    paintTruck(truckBody, showroomPaints[i]);
    // The first flag at 1 wins: with flags 0, 1, 1 only the second paint is applied.
    break;
  }
}

// Only stops the clock; chooseSteering() starts it again.
void LevelManager::hideads() { time().setTimeScale(0.0f); }

// Ends the frozen steering choice. The controls are shown first and showTeach1() comes last,
// because on level 1 it hides them again and freezes the game behind the first page.
void LevelManager::chooseSteering(int steeringOff, bool wheel) {
  time().setTimeScale(1.0f);
  setActive(selectcarcontrol, false);
  setActive(gamecontrolls, true);
  if (truck()) truck()->tiltSteering = false;
  // Must be stored before showTeach1(), which reads it back as the page index: 0 opens teach[0], 1
  // opens teach[1].
  prefs().setInt(keys::kSteeringOff, steeringOff);
  setWheelSteering(truck(), wheel);
  showTeach1();
}

void LevelManager::steering() { chooseSteering(0, false); }
void LevelManager::accelero() { chooseSteering(1, true); }

// For pages that interrupt driving. showTeach2() and showTeach3() follow such a page with the
// controls already hidden, so they only swap pages.
void LevelManager::openTeachPage(size_t page) {
  setActive(gamecontrolls, false);
  setActive(timeupimg, false);
  setWheelSteering(truck(), false);
  setActive(teachPage(page), true);
  time().setTimeScale(0.0f);
  bridge().changeState(6);
}

// Counterpart of openTeachPage() and showwatchvideo(): shows the controls and restores the wheel
// according to the stored preferences. It leaves the time scale alone, so a caller coming from a
// frozen page has to set it to 1 itself.
void LevelManager::giveControlBack() {
  setActive(gamecontrolls, true);
  if (restoreWheelSteering(truck(), prefs())) {
    log().write("steeringcontrols offffff");
  } else {
    log().write("steeringcontrols onnnnnnnn");
  }
}

// On levels other than 1 it returns with the game running, which is how the steering choice starts
// them.
void LevelManager::showTeach1() {
  time().setTimeScale(1.0f);
  if (prefs().getInt(keys::kLevels) != 1) return;
  // The first page explains the controls the player just chose.
  openTeachPage(static_cast<size_t>(prefs().getInt(keys::kSteeringOff)));
}

void LevelManager::showTeach2() {
  time().setTimeScale(1.0f);
  // Either first page may be open, depending on the steering choice, so both are closed.
  setActive(teachPage(0), false);
  setActive(teachPage(1), false);
  if (prefs().getInt(keys::kLevels) != 1) return;
  setActive(teachPage(2), true);
  time().setTimeScale(0.0f);
  bridge().changeState(6);
}

void LevelManager::showTeach3() {
  time().setTimeScale(1.0f);
  setActive(teachPage(2), false);
  if (prefs().getInt(keys::kLevels) != 1) return;
  setActive(teachPage(3), true);
  time().setTimeScale(0.0f);
  bridge().changeState(6);
}

// Last step of the chain showTeach1(), showTeach2(), showTeach3(). Here the controls come back,
// with state 7 answering the state 6 sent when each page opened.
void LevelManager::overTeach() {
  time().setTimeScale(1.0f);
  setActive(teachPage(3), false);
  giveControlBack();
  bridge().changeState(7);
}

// bJieshao is set before the level test, so on any level a second call returns without touching
// the time scale.
void LevelManager::showJieShao() {
  if (bJieshao) return;
  bJieshao = true;
  time().setTimeScale(1.0f);
  if (prefs().getInt(keys::kLevels) != 1) return;
  openTeachPage(4);
}

// Also reached from clickFreeTime(). On levels other than 1 it only sets the clock running, since
// no page was opened there.
void LevelManager::overJieShao() {
  time().setTimeScale(1.0f);
  if (prefs().getInt(keys::kLevels) != 1) return;
  setActive(teachPage(4), false);
  giveControlBack();
  bridge().changeState(7);
}

void LevelManager::clickFreeTime() {
  // The reward may arrive after the scene is gone; then there is nothing to extend.
  Ref<LevelManager> self(this);
  bridge().openVideo([self] {
    if (LevelManager* m = self.get()) {
      // Adds to what is left, so 12 seconds become 42. getReward() sets 30 instead, as the
      // countdown is already below zero by then.
      m->timeLeft += 30.0f;
      m->overJieShao();
    }
  });
}

void LevelManager::update() {
  updateProgressText();
  timeLeft -= time().deltaTime();
  // Rounds to the nearest whole second, ties to even in the default rounding mode: 29.6 shows 30,
  // 14.5 shows 14. The integer cast makes -0.4 show 0 and not -0.
  if (text) text->text = std::to_string(static_cast<long long>(std::nearbyint(timeLeft)));

  if (levelcount < 1 || levelcount > 8) return;
  // Exactly 0 is not yet a time-out. While the key is non-zero timeLeft goes on falling, but
  // nothing below runs again.
  if (prefs().getInt(keys::kTimeStopped) != 0 || !(timeLeft < 0.0f)) return;
  prefs().setInt(keys::kTimeStopped, 1);
  // The key is already set at this point, so a time-out that falls while a result panel is open is
  // used up and does not come back when the panel closes.
  if (missionComplete &&
      (isActive(missionComplete->completedialogs) || isActive(missionComplete->faileddialogs))) {
    return;
  }
  setActive(timeupimg, true);
  setActive(timer, false);
  invoke(&LevelManager::showwatchvideo, 3.0);
  // Cleared for this time-out, so gamefailed() ends the level unless getReward() sets it again.
  check = false;
}

void LevelManager::showProgress(const char* progress) {
  if (txt) txt->text = progress;
}

// The drop-off counts as a stop, so level 2 with its two points runs 3/3, 2/3, 1/3. When no listed
// object is active the text stays as it was.
void LevelManager::updateProgressText() {
  if (levelcount == 1) showProgress(isActive(level1p1) ? "2/2" : "1/2");

  // Levels 2 to 4: the earliest point still active decides.
  auto earliest = [this](std::initializer_list<Stage> stages) {
    // The first hit returns: with level3p1 and level3p2 both active the text is 4/4.
    for (const Stage& s : stages) {
      if (isActive(s.point)) {
        showProgress(s.progress);
        return;
      }
    }
  };
  // Levels 6 to 8: the latest active point decides; the drop-off counts only
  // once the last point is gone.
  auto latest = [this](std::initializer_list<Stage> points, const char* dropOff) {
    const Stage* last = nullptr;
    for (const Stage& s : points) {
      // No return here, so later entries overwrite earlier ones: with level6p1 and level6p2 both
      // active the text ends as 3/4.
      if (isActive(s.point)) showProgress(s.progress);
      // Ends on the final entry whether active or not, and that entry alone holds back the
      // drop-off text: once level6p3 is off and lastpoint is on, 1/4 shows.
      last = &s;
    }
    if (last && !isActive(last->point) && isActive(lastpoint)) showProgress(dropOff);
  };

  switch (prefs().getInt(keys::kLevels)) {
    case 2:
      earliest({{level2p1, "3/3"}, {level2p2, "2/3"}, {lastpoint, "1/3"}});
      break;
    case 3:
      earliest({{level3p1, "4/4"}, {level3p2, "3/4"}, {level3p3, "2/4"}, {lastpoint, "1/4"}});
      break;
    case 4:
      earliest({{level4p1, "5/5"}, {level4p2, "4/5"}, {level4p3, "3/5"}, {level4p4, "2/5"},
                {lastpoint, "1/5"}});
      break;
    case 5:
      // Level 5 follows the rule of latest() written out, with a log line in two of the branches.
      if (isActive(level5p1)) {
        showProgress("6/6");
        log().write("level5p1111");
      }
      if (isActive(level5p2)) showProgress("5/6");
      if (isActive(level5p3)) showProgress("4/6");
      if (isActive(level5p4)) showProgress("3/6");
      if (isActive(level5p5)) {
        showProgress("2/6");
      } else if (isActive(lastpoint)) {
        showProgress("1/6");
        log().write("ayaaaaaaaaaaaaaaa");
      }
      break;
    case 6:
      latest({{level6p1, "4/4"}, {level6p2, "3/4"}, {level6p3, "2/4"}}, "1/4");
      break;
    case 7:
      latest({{level7p1, "4/4"}, {level7p2, "3/4"}, {level7p3, "2/4"}}, "1/4");
      break;
    case 8:
      latest({{level8p1, "4/4"}, {level8p2, "3/4"}, {level8p3, "2/4"}}, "1/4");
      break;
    default:
      break;
  }
}

// Runs three seconds after the time-out, when the level may have been decided meanwhile. If the
// bridge answers false there is no offer and the level fails at once.
void LevelManager::showwatchvideo() {
  // Won within the three seconds after the time-out: nothing to offer.
  if (missionComplete && isActive(missionComplete->completedialogs)) return;
  setActive(gamecontrolls, false);
  setActive(timeupimg, false);
  setWheelSteering(truck(), false);
  if (!bridge().getReward()) {
    if (missionComplete) missionComplete->gameover();
    return;
  }
  setActive(watchvideo, true);
  bridge().changeState(8);
}

// The time is granted only in the bridge's callback, which looks the manager up again because the
// scene may have ended by then.
void LevelManager::extratime() {
  Ref<LevelManager> self(this);
  bridge().openVideo([self] {
    if (LevelManager* m = self.get()) m->getReward();
  });
}

// Undoes the time-out: closes the failure panel and the offer, shows the timer and hands the
// controls back.
void LevelManager::getReward() {
  timeLeft = 30.0f;
  if (missionComplete) {
    setActive(missionComplete->faileddialogs, false);
    setActive(missionComplete->kartcanvas, true);
  }
  setActive(watchvideo, false);
  setActive(timer, true);
  check = true;
  // timeLeft has to be positive before this: with the key cleared and the time still below zero,
  // the next update() would time out again.
  prefs().setInt(keys::kTimeStopped, 0);
  giveControlBack();
}

// Closes the offer, and fails the level only if no extra time was granted since the last time-out.
void LevelManager::gamefailed() {
  setActive(watchvideo, false);
  if (!check && missionComplete) missionComplete->gameover();
}

}  // namespace bd
