// Every collection-point class, played in a small scene: what it writes when it
// starts, at its pick-up and when its completion test passes; its timeline; and
// the members that differ from the rest.
#include <set>

#include <gtest/gtest.h>

#include "level/level_manager.h"
#include "level/trash_throw.h"
#include "level/scene_objects.h"
#include "point_members.h"
#include "point_scene.h"
#include "platform/engine.h"
#include "engine/core/scene_loader.h"

namespace bd::test {
namespace {

// The class must have a row in the point table. EXPECT is used because ASSERT works only in
// functions that return void.
const PointRow& rowOf(const MemberExpect& m) {
  const PointRow* r = findPointRow(m.cls);
  EXPECT_NE(r, nullptr) << m.cls;
  return *r;
}

// The name becomes a std::string for the lookup, so the text is compared and not the pointer.
bool in(const std::set<std::string>& names, const char* cls) { return names.count(cls) != 0; }

class EveryMember : public ::testing::TestWithParam<MemberExpect> {
 protected:
  const MemberExpect& m() const { return GetParam(); }
  // Maps every key that the member's completion test reads to v. The marks "-" (no test) and "*"
  // name no keys, so both give an empty map.
  std::map<std::string, int> testKeysAt(int v) const {
    std::map<std::string, int> keys;
    if (std::string(m().test) != "-" && std::string(m().test) != "*") {
      for (const auto& k : splitList(m().test)) keys[k] = v;
    }
    return keys;
  }
};

TEST_P(EveryMember, IsRegisteredUnderItsNameWithItsOwnFieldNames) {
  const ClassInfo* info = ClassRegistry::instance().find(m().cls);
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->field(m().root), nullptr) << "own root " << m().root;
  EXPECT_NE(info->field(m().next), nullptr) << "successor " << m().next;
  for (const char* op : {"pickupanimation", "maincamerainvoke", "trashcans", "collider", "truckslection"}) {
    EXPECT_NE(info->op(op), nullptr) << op;
  }
  // The chain names the successor's root by the successor's own field name.
  const PointRow& r = rowOf(m());
  if (std::string(m().nextRoot) == "drop-off") {
    EXPECT_TRUE(r.endsAtDropOff());
  } else {
    ASSERT_FALSE(r.endsAtDropOff());
    // Both tables describe the chain, so the root name expected for the successor is compared with
    // the field in the successor's own row.
    EXPECT_STREQ(findPointRow(r.successorClass)->ownRootField, m().nextRoot);
  }
  EXPECT_STREQ(r.tag, m().tag);
  // EXPECT_STREQ treats a null pointer and an empty string as different, so a row without an
  // animation object is turned into "" first.
  EXPECT_STREQ(r.animationObject ? r.animationObject : "", m().anim);
}

TEST_P(EveryMember, StartClearsItsKeyAndRaisesTheFillDisplayFlag) {
  // The point is held inactive so that the keys can be set before its start runs; switching it on
  // below then triggers the start. An empty key means that the member has none of its own.
  PointWorld pw(rowOf(m()), {.pointActive = false});
  if (*m().key) pw.w.prefs().setInt(m().key, 1);
  pw.w.prefs().setInt("fillimage", 0);
  pw.obj("Point")->setActive(true);
  pw.w.frames(1);
  if (*m().key) {
    EXPECT_EQ(pw.w.prefs().getInt(m().key), 0);
  }
  // The first points of levels one and two leave fillimage at the 0 set above; all other members
  // raise it to 1.
  const bool raisesFill = !in({"collidescript", "collidescriptlevel2"}, m().cls);
  EXPECT_EQ(pw.w.prefs().getInt("fillimage"), raisesFill ? 1 : 0);
}

TEST_P(EveryMember, PickUpWritesItsKeyAndHandsTheMarkerOn) {
  PointWorld pw(rowOf(m()));
  auto markers = keyValues(m().markers);
  for (const auto& [k, v] : markers) pw.w.prefs().setInt(k, 1 - v);  // so every write shows
  pw.w.frames(1);
  pw.press();
  pw.w.frames(1);  // the point takes the request
  // Taken after the start and the press, so that their writes do not count as the pick-up's.
  auto before = intKeys(pw.w.prefs());
  // The pick-up comes at 3 s and the earliest return of control at 3.1 s, so 3.05 s catches the
  // writes of the first without those of the second.
  pw.w.seconds(3.05);
  auto written = changedKeys(before, intKeys(pw.w.prefs()));
  auto expected = markers;
  if (*m().key) expected[m().key] = 1;
  // The whole maps are compared, so a key too many fails as surely as a missing one.
  EXPECT_EQ(written, expected);
}

TEST_P(EveryMember, PassedTestWritesExactlyItsKeys) {
  const std::string test = m().test;
  PointWorld pw(rowOf(m()));
  pw.w.frames(1);
  // Set after the first frame, because the start clears the point's own key, which may be one of
  // those tested.
  for (const auto& [k, v] : testKeysAt(1)) pw.w.prefs().setInt(k, v);
  auto pass = keyValues(m().pass);
  // changedKeys sees only values that differ, so each key starts at the opposite of what the
  // passed test should write.
  for (const auto& [k, v] : pass) pw.w.prefs().setInt(k, 1 - v);
  if (test == "-") {  // no test: every key of the level at 1 changes nothing
    for (const auto& r : pointRows()) {
      if (r.level == rowOf(m()).level && r.pointKey) pw.w.prefs().setInt(r.pointKey, 1);
    }
  }
  auto before = intKeys(pw.w.prefs());
  // Called directly, so the test is judged without playing through the pick-up first.
  pw.point()->maincamerainvoke();
  auto written = changedKeys(before, intKeys(pw.w.prefs()));
  // This class writes the marker whether its test passes or not, so it is added to the expected
  // keys here.
  if (std::string(m().cls) == "collidescriptlevel2") pass["point2 is disable"] = 1;
  written.erase("coin");  // the winners' payout, checked with the win below
  EXPECT_EQ(written, pass);
}

// The members whose completion test reads keys.
class KeyTestedMember : public EveryMember {};

// Keeps the members whose test lists real keys, since only those can have one key taken away.
std::vector<MemberExpect> keyTestedMembers() {
  std::vector<MemberExpect> out;
  for (const auto& m : members()) {
    if (std::string(m.test) != "-" && std::string(m.test) != "*") out.push_back(m);
  }
  return out;
}

TEST_P(KeyTestedMember, TestFailsWhenAnyOfItsKeysIsNotOne) {
  const std::string test = m().test;
  for (const std::string& missing : splitList(test)) {
    // The test asks for exactly 1. The value 2 would slip through if any non-zero value were
    // accepted.
    for (int value : {0, 2}) {
      PointWorld pw(rowOf(m()));
      pw.w.frames(1);
      for (const auto& [k, v] : testKeysAt(1)) pw.w.prefs().setInt(k, v);
      pw.w.prefs().setInt(missing, value);
      // Level two's first point writes this key even when its test fails. With the value already
      // at 1, that write changes nothing and the comparison below stays empty.
      pw.w.prefs().setInt("point2 is disable", 1);
      auto before = intKeys(pw.w.prefs());
      pw.point()->maincamerainvoke();
      EXPECT_TRUE(changedKeys(before, intKeys(pw.w.prefs())).empty()) << missing << "=" << value;
      EXPECT_FALSE(pw.active("Outcome/Complete"));
    }
  }
}

TEST_P(EveryMember, FollowsItsTimelineAndHandsOverToTheNextPoint) {
  const PointRow& r = rowOf(m());
  PointWorld pw(r);
  pw.w.prefs().setInt("steeringoff", 1);
  // The wheel starts switched on, so that its loss at the press can be seen.
  pw.truck()->wheelSteering = true;
  pw.w.frames(1);
  pw.press();
  pw.w.frames(1);  // taken: the zone marker goes at once
  EXPECT_FALSE(pw.active("Point/Cube"));
  EXPECT_FALSE(pickupgarbage::checkanimation);

  // 2.95 s is just short of the pick-up at 3 s, so the main camera must still be in use.
  pw.w.seconds(2.95);
  EXPECT_TRUE(pw.active("MainCamera"));
  EXPECT_FALSE(pw.active("Point/AnimationCamera"));
  pw.w.seconds(0.1);  // 3.05 s: the pick-up
  EXPECT_FALSE(pw.active("MainCamera"));
  EXPECT_TRUE(pw.active("Point/AnimationCamera"));
  EXPECT_TRUE(pw.active("Point/TruckModel"));
  EXPECT_FALSE(pw.active("Point/Cans"));
  EXPECT_FALSE(pw.active("Controls"));
  EXPECT_FALSE(pw.active("Fill"));
  EXPECT_FALSE(pw.truck()->wheelSteering);  // the press took it
  if (*m().anim) {
    auto* film = pw.w.component<Animation>(m().anim);
    EXPECT_EQ(film->current, "Take 001");
    EXPECT_EQ(film->playCount, 1);
    EXPECT_EQ(pw.point()->animationObj.get(), pw.obj(m().anim));
  }

  // Seconds from the pick-up to the return of control: 11 with a film to play, 0.1 without one.
  const double back = *m().anim ? 11.0 : 0.1;
  // The clock stands at 3.05 s. With a film, 10.9 s more gives 13.95 s, just before the return at
  // 14 s. Without one, back - 0.1 is 0 and the clock stays at 3.05 s, before the return at 3.1 s.
  pw.w.seconds(back - 0.1);  // just before control returns
  EXPECT_FALSE(pw.active("MainCamera"));
  EXPECT_FALSE(pw.active("Point/Cans"));
  pw.w.seconds(0.1);  // control is back, and the trash cans
  EXPECT_TRUE(pw.active("MainCamera"));
  EXPECT_TRUE(pw.active("Point/Cans"));
  EXPECT_TRUE(pw.active("Controls"));
  EXPECT_EQ(pw.active("Point/AnimationCamera"), r.keepsAnimationCamera);
  EXPECT_TRUE(pw.active("Point"));

  const char* next = r.endsAtDropOff() ? "DropOff" : "Next";
  // Without a film the clock goes from 3.15 s to 4.05 s, short of the hand-over at 4.1 s; the last
  // 0.1 s passes it. With a film the same steps give 14.95 s and 15.05 s around 15 s.
  pw.w.seconds(0.9);
  EXPECT_TRUE(pw.active("Point"));
  EXPECT_FALSE(pw.active(next));
  pw.w.seconds(0.1);  // one second after the return: the next point takes over
  EXPECT_FALSE(pw.active("Point"));
  EXPECT_TRUE(pw.active(next));
}

TEST_P(EveryMember, ReturnOfControlRestoresTheSteeringChoice) {
  // Which log line (if any) each way of giving the wheel back writes.
  const std::set<std::string> silent = {"collidescript", "collidescriptlevel2"};
  for (int steeringOff : {0, 1}) {
    PointWorld pw(rowOf(m()));
    pw.w.prefs().setInt("steeringoff", steeringOff);
    pw.truck()->wheelSteering = steeringOff == 0;  // the opposite, so a change shows
    pw.w.frames(1);
    pw.point()->maincamerainvoke();
    // This class does not touch the wheel when control returns, so the opposite value set above
    // must still be there.
    const bool kept = std::string(m().cls) == "colliderscriptl8p2";
    // The wheel ends up on when steeringoff is 1 and off when it is 0.
    EXPECT_EQ(pw.truck()->wheelSteering, kept ? steeringOff == 0 : steeringOff == 1) << steeringOff;
    const bool logs = !kept && !in(silent, m().cls);
    // This class gives the wheel back like the others but writes a log line only when steeringoff
    // is 1.
    const bool logsOff = std::string(m().cls) != "colliderscriptllevel3p222";
    EXPECT_EQ(pw.w.logged("steeringcontrols offffff"), logs && steeringOff == 1) << steeringOff;
    EXPECT_EQ(pw.w.logged("steeringcontrols onnnnnnnn"), logs && logsOff && steeringOff == 0) << steeringOff;
  }
}

TEST_P(EveryMember, LogsTheStartOfItsAnimationUnlessLevelOneOrTwosFirstPoint) {
  PointWorld pw(rowOf(m()));
  pw.w.frames(1);
  pw.point()->pickupanimation();
  EXPECT_EQ(pw.w.logged("animation start"), !in({"collidescript", "collidescriptlevel2"}, m().cls));
}

TEST_P(EveryMember, OnlyTheThreeWinnersEndTheLevelFromTheirTest) {
  // These three call the outcome screen from their own completion test, so they alone show the
  // panel, hide the controls and pay a reward.
  const bool winner = in({"colliderscriptllevel3p333", "colliderscriptllevel4p22", "colliderscriptllevel4p33"}, m().cls);
  PointWorld pw(rowOf(m()));
  pw.w.frames(1);
  for (const auto& r : pointRows()) {  // every key of the level at 1: each test that exists passes
    if (r.level == rowOf(m()).level && r.pointKey) pw.w.prefs().setInt(r.pointKey, 1);
  }
  pw.point()->maincamerainvoke();
  EXPECT_EQ(pw.active("Outcome/Complete"), winner);
  EXPECT_EQ(pw.active("Controls"), !winner);
  EXPECT_EQ(pw.outcome()->rewardNum > 0, winner);
  // The point still hands over a second later.
  pw.w.seconds(1.05);
  EXPECT_FALSE(pw.active("Point"));
}

// Runs each EveryMember test once per member. KeyTestedMember is a suite of its own, so it shares
// the helpers but does not repeat the tests written for EveryMember.
INSTANTIATE_TEST_SUITE_P(PointTable, EveryMember, ::testing::ValuesIn(members()),
                         [](const auto& tested) { return paramName(tested.param.cls); });
INSTANTIATE_TEST_SUITE_P(PointTable, KeyTestedMember, ::testing::ValuesIn(keyTestedMembers()),
                         [](const auto& tested) { return paramName(tested.param.cls); });

TEST(PointRows, CoverEveryMemberOnceInLevelOrder) {
  // Equal sizes must hold first, as the loop uses one index for both lists. Comparing place by
  // place checks the order along with the names.
  ASSERT_EQ(pointRows().size(), members().size());
  for (size_t i = 0; i < members().size(); ++i) EXPECT_STREQ(pointRows()[i].className, members()[i].cls);
}

TEST(PointRows, EveryLevelsChainEndsAtTheDropOffAfterItsPoints) {
  const std::map<int, const char*> first = {{1, "collidescript"},          {2, "collidescriptlevel2"},
                                            {3, "colliderscriptllevel3p222"}, {4, "collidescriptlevel4"},
                                            {5, "colliderscriptllevel5p1"}, {6, "colliderscriptl6p1"},
                                            {7, "colliderscriptl7p1"},      {8, "colliderscriptl8p1"}};
  // Indexed by level number, so entry 0 is a filler. The eight chains add up to 1 + 2 + 3 + 4 + 5
  // + 3 + 3 + 3 = 24 points.
  const int points[9] = {0, 1, 2, 3, 4, 5, 3, 3, 3};
  for (const auto& [level, cls] : first) {
    // The first point is counted before the walk. Level 2 then takes one step to its second point,
    // giving 2, and stops because that one ends at the drop-off.
    int count = 1;
    const PointRow* r = findPointRow(cls);
    while (!r->endsAtDropOff()) {
      r = findPointRow(r->successorClass);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->level, level);
      ++count;
    }
    EXPECT_EQ(count, points[level]) << "level " << level;
  }
}

TEST(CollectionPoint, SuccessorFieldTakesOnlyThePointOfItsClass) {
  TestWorld w;
  // Builds the same two objects each time and varies only the class on Next, which the field
  // level5p3 refers to.
  auto scene = [](const char* nextClass) {
    return std::string(R"({"objects":[
      {"name":"Next","active":false,"components":{")") + nextClass + R"(":{}}},
      {"name":"P","active":false,"components":{"colliderscriptllevel5p2":{"level5p3":"Next"}}}]})";
  };
  // The two class names differ by a single letter: the refused one has one l before "evel5p3", the
  // accepted one has two. Level five's third point exists in both spellings, so a mix-up has to
  // fail at load.
  EXPECT_THROW(w.load(scene("colliderscriptlevel5p3")), SceneError);
  // A fresh world, so that nothing left by the failed load can affect the second one.
  TestWorld ok;
  EXPECT_NO_THROW(ok.load(scene("colliderscriptllevel5p3")));
}

// Shorthand for the single-class tests below; the class must be in the table, as the result is
// dereferenced at once.
const PointRow& row(const char* cls) { return *findPointRow(cls); }

// A manager with nothing but the level table it cannot do without.
constexpr const char* kBareManager = R"({"objects":[{"name":"Manager","components":{"LevelManager":{
    "levelTimeLimits":{"$table":"levels","column":"timeLimit"},
    "levelFirstPoints":{"$table":"levels","column":"firstPoint"}}}}]})";

TEST(CollectionPoint, LevelOnesPointOpensTheIntroductionOnContact) {
  PointWorld pw(row("collidescript"));
  // This load adds the manager to the scene already there: the point and the truck are still used
  // afterwards.
  pw.w.load(kBareManager);
  pw.w.prefs().setInt("fillimage", 0);
  pw.w.frames(1);
  EXPECT_EQ(pw.w.prefs().getInt("fillimage"), 0);  // writes nothing when it starts
  auto* manager = pw.w.component<LevelManager>("Manager");
  // The point can reach the manager only through this instance, so it is checked before the
  // contact.
  ASSERT_EQ(LevelManager::Instance(), manager);
  EXPECT_FALSE(manager->bJieshao);
  // The contact is made by calling the trigger directly, without moving the truck.
  pw.point()->onTriggerEnter(*pw.obj("Truck"));
  EXPECT_TRUE(manager->bJieshao);
  EXPECT_TRUE(pw.active("PickupButton"));
}

TEST(CollectionPoint, OtherPointsLeaveTheIntroductionAlone) {
  PointWorld pw(row("collidescriptlevel2"));
  pw.w.load(kBareManager);
  pw.w.frames(1);
  // The same contact as for level one's point, with a manager present, so an unwanted introduction
  // would show here.
  pw.point()->onTriggerEnter(*pw.obj("Truck"));
  EXPECT_FALSE(pw.w.component<LevelManager>("Manager")->bJieshao);
}

TEST(CollectionPoint, LevelTwosFirstPointMarksItsSuccessorEvenWhenItsTestFails) {
  PointWorld pw(row("collidescriptlevel2"));
  pw.w.frames(1);
  pw.point()->maincamerainvoke();
  // None of the test's keys has been set, so the level is not completed, yet the marker for the
  // second point is written all the same.
  EXPECT_EQ(pw.w.prefs().getInt("point2 is disable"), 1);
  EXPECT_EQ(pw.w.prefs().getInt("level2 is completed"), 0);
}

TEST(CollectionPoint, SecondClassOfLevelFivesThirdPointKeepsWheelAndAnimationCamera) {
  struct Case {
    const char* cls;
    bool wheelAfterPickup, levelcompleteAfterPickup, animationCameraAfterReturn;
  };
  // The two classes differ by one letter in their names and in three results. The second keeps the
  // wheel during the pick-up, leaves LevelComplete off and keeps its animation camera on after the
  // return.
  for (const Case& c : {Case{"colliderscriptllevel5p3", false, true, false},
                        Case{"colliderscriptlevel5p3", true, false, true}}) {
    PointWorld pw(row(c.cls));
    // The wheel starts on and steeringoff is 1, so the wheel can only be off after the pick-up if
    // the pick-up took it.
    pw.truck()->wheelSteering = true;
    pw.w.prefs().setInt("steeringoff", 1);
    pw.w.frames(1);
    pw.point()->pickupanimation();
    EXPECT_EQ(pw.truck()->wheelSteering, c.wheelAfterPickup) << c.cls;
    EXPECT_EQ(pw.active("LevelComplete"), c.levelcompleteAfterPickup) << c.cls;
    pw.point()->maincamerainvoke();
    EXPECT_EQ(pw.active("Point/AnimationCamera"), c.animationCameraAfterReturn) << c.cls;
    EXPECT_TRUE(pw.active("MainCamera")) << c.cls;
  }
}

TEST(CollectionPoint, LevelEightsSecondPointLeavesTheWheelOffUntilSomethingElseSetsIt) {
  PointWorld pw(row("colliderscriptl8p2"));
  pw.w.prefs().setInt("steeringoff", 1);
  pw.truck()->wheelSteering = true;
  pw.w.frames(1);
  pw.press();
  // Covers even the timeline with a film, 3 + 11 + 1 = 15 s. By then the return of control has
  // passed, and with steeringoff at 1 it would have switched the wheel on for another class.
  pw.w.seconds(15.1);
  EXPECT_FALSE(pw.truck()->wheelSteering);
  EXPECT_TRUE(pw.active("Next"));
}

TEST(CollectionPoint, MissingAnimationObjectIsLoggedAndThePickUpGoesOn) {
  PointWorld pw(row("colliderscriptllevel5p2"), {.withAnimationObject = false});
  pw.w.frames(1);
  pw.press();
  pw.w.seconds(3.1);
  EXPECT_TRUE(pw.w.logged(
      "colliderscriptllevel5p2: no active animation object 'Animation-l5p2', pick-up goes on without it"));
  EXPECT_EQ(pw.w.prefs().getInt("garbagecollelv5p2"), 1);
  EXPECT_EQ(pw.w.prefs().getInt("level5 point3 is active"), 1);
  EXPECT_TRUE(pw.w.logged("animation start"));
  EXPECT_FALSE(pw.point()->animationObj);
  // Brings the clock to 3.1 + 12 = 15.1 s, just past the hand-over at 15 s.
  pw.w.seconds(12.0);  // the return keeps its animation-length delay
  EXPECT_TRUE(pw.active("Next"));
}

TEST(CollectionPoint, AnInactiveAnimationObjectCountsAsMissing) {
  PointWorld pw(row("colliderscriptl8p1"));
  // The object still exists and keeps its Animation; only its active state differs. The film must
  // not play, but the pick-up must still write its key.
  pw.obj("Animation-l8p1")->setActive(false);
  pw.w.frames(1);
  pw.point()->pickupanimation();
  EXPECT_EQ(pw.w.component<Animation>("Animation-l8p1")->playCount, 0);
  EXPECT_EQ(pw.w.prefs().getInt("garbagecollelv8p1"), 1);
}

// The pick-up a taken request schedules is named by its member: each class
// that takes requests (every point class and the drop-off) must describe it
// among its operations, or the delayed call stops the run when it is made.
TEST(PickupRequest, EveryTakerDescribesThePickUpItSchedules) {
  const ClassRegistry& classes = ClassRegistry::instance();
  for (const PointRow& r : pointRows()) {
    const ClassInfo* info = classes.find(r.className);
    ASSERT_NE(info, nullptr) << r.className;
    // The lookup uses the base class's member, so every point class has to list the operation
    // under that same key.
    EXPECT_NE(info->opByMember(memberKey(&CollectionPoint::pickupanimation)), nullptr) << r.className;
  }
  // The drop-off has no row in the point table and a pickupanimation of its own, so it is looked
  // up separately.
  const ClassInfo* dropOff = classes.find("trashthrow");
  ASSERT_NE(dropOff, nullptr);
  EXPECT_NE(dropOff->opByMember(memberKey(&trashthrow::pickupanimation)), nullptr);
}

}  // namespace
}  // namespace bd::test
