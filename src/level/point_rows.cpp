/*
 * Holds the differences between the collection points as data, one row per point class, and looks
 * a row up by its class name. Within a level the rows form a chain: successorClass is the
 * className of the next point's row, and the level's last point has none and uses "trash" as its
 * successorField. The table is built once, on the first call of pointRows(), and is handed out as
 * const from then on, so findPointRow() can return plain pointers into it.
 */
#include "level/point_rows.h"

namespace bd {

namespace {

using C = Completion;
using W = WheelReturn;

// Level by level, point by point. Level 5's third point has two classes; the
// chain of the second point names the first of them.
std::vector<PointRow> buildRows() {
  // The initializers name their members, and C++ wants those names in the order PointRow declares
  // them; a member left out takes its default. A new point also has to be woven into its
  // neighbours: the previous row's successorClass and markers, and the testKeys of the level's
  // other rows.
  std::vector<PointRow> rows;
  // Takes the row by value, so a temporary is moved into the table while a named row is copied and
  // can be used again afterwards.
  auto add = [&rows](PointRow r) { rows.push_back(std::move(r)); };

  // The one level with a single point. There is no other point to test, so the completion is
  // Always, testKeys is empty and pointKey is null. Passing it completes level 1 and unlocks level
  // 2 in the same list of writes.
  add({.className = "collidescript", .level = 1, .point = 1, .tag = "level1p1", .pointKey = nullptr,
       .ownRootField = "level1", .successorField = "trash", .successorClass = nullptr,
       .animationObject = nullptr, .markers = {},
       .completion = C::Always, .testKeys = {},
       .onPass = {{"level1 is completed", 1}, {"level1 is active", 0}, {"lastpoint", 1}, {"level2 unlock", 1}},
       .writesNoKeyAtStart = true, .callsShowJieShao = true, .silentPickup = true,
       .wheelReturn = W::Silent, .cameraBeforeWheel = true});

  // In a level with several points, testKeys lists the keys of the other points and leaves out the
  // row's own: this one has garbagecollectpoint1 and tests garbagecollectpoint2, and the next row
  // does the reverse.
  add({.className = "collidescriptlevel2", .level = 2, .point = 1, .tag = "level2",
       .pointKey = "garbagecollectpoint1", .ownRootField = "point1", .successorField = "level2p2",
       .successorClass = "level2point2", .animationObject = nullptr, .markers = {},
       .testKeys = {"garbagecollectpoint2"},
       .onPass = {{"level2 is completed", 1}, {"level3 unlock", 1}},
       .skipsFillimageAtStart = true, .silentPickup = true, .wheelReturn = W::Silent,
       .writesPoint2DisableBeforeTest = true});
  // As the last point of its level it also writes "lastpoint" in onPass, as the other closing rows
  // do, and sets "point2 is disable" to 0.
  add({.className = "level2point2", .level = 2, .point = 2, .tag = "level2",
       .pointKey = "garbagecollectpoint2", .ownRootField = "point2", .successorField = "trash",
       .successorClass = nullptr, .animationObject = "Animation-2", .markers = {},
       .testKeys = {"garbagecollectpoint1"},
       .onPass = {{"level2 is completed", 1}, {"level3 unlock", 1}, {"lastpoint", 1}, {"point2 is disable", 0}},
       .extraField = ExtraField::Txt});

  // This is the class the pick-up button accepts for its link to the truck and the controls, so
  // className must keep matching the name tested there. The markers hand the level on: the point's
  // own mark goes to 0 and the next point's to 1.
  add({.className = "colliderscriptllevel3p222", .level = 3, .point = 1, .tag = "Level3p1",
       .pointKey = "garbagecollelv3p1", .ownRootField = "point1", .successorField = "level3p2",
       .successorClass = "colliderscriptllevel3p333", .animationObject = "Animation33",
       .markers = {{"level3 is active", 0}, {"level3 point2 is active", 1}},
       .testKeys = {"garbagecollelv3p2", "garbagecollelv3p3"},
       .onPass = {{"level3 is completed", 1}, {"level4 unlock", 1}},
       .wheelReturn = W::LoggedWhenOn, .extraField = ExtraField::PickupMethode});
  // The numbers in the names do not follow the order of play here. The second point has the key
  // ending in p3 and the third point the key ending in p2, so go by level and point, and by
  // successorClass, when following the chain.
  add({.className = "colliderscriptllevel3p333", .level = 3, .point = 2, .tag = "Level3p3",
       .pointKey = "garbagecollelv3p3", .ownRootField = "point2", .successorField = "level3p3",
       .successorClass = "colliderscriptlv3p2", .animationObject = "Animation11",
       .markers = {{"level3 point2 is active", 0}, {"level3 point3 is active", 1}},
       .testKeys = {"garbagecollelv3p1", "garbagecollelv3p2"},
       .onPass = {{"level3 is completed", 1}, {"level4 unlock", 1}}, .winsOnPass = true});
  // The last point has no successor to mark, so markers is empty and its own mark is cleared in
  // onPass instead.
  add({.className = "colliderscriptlv3p2", .level = 3, .point = 3, .tag = "Level3",
       .pointKey = "garbagecollelv3p2", .ownRootField = "point3", .successorField = "trash",
       .successorClass = nullptr, .animationObject = "Animation-l3p2", .markers = {},
       .testKeys = {"garbagecollelv3p1", "garbagecollelv3p3"},
       .onPass = {{"level3 is completed", 1}, {"level4 unlock", 1}, {"level3 point3 is active", 0}, {"lastpoint", 1}}});

  // The chain runs colliderscriptllevel4p22, then 4p33, then 4p44, with the last digit doubled. A
  // successorClass written as 4p2 would match no row.
  add({.className = "collidescriptlevel4", .level = 4, .point = 1, .tag = "level4",
       .pointKey = "garbagecollelv4p1", .ownRootField = "level4", .successorField = "level4p2",
       .successorClass = "colliderscriptllevel4p22", .animationObject = "Animation (4)",
       .markers = {{"level4 is active", 0}, {"level4 point2 is active", 1}},
       .testKeys = {"garbagecollelv4p2", "garbagecollelv4p3", "garbagecollelv4p4"},
       .onPass = {{"level4 is completed", 1}, {"level5 unlock", 1}}});
  // The middle points of level 4 set winsOnPass, as the second point of level 3 does; the first
  // and last points of these levels leave it at its default.
  add({.className = "colliderscriptllevel4p22", .level = 4, .point = 2, .tag = "Level4p2",
       .pointKey = "garbagecollelv4p2", .ownRootField = "point2", .successorField = "level4p3",
       .successorClass = "colliderscriptllevel4p33", .animationObject = "Animation-l4p22",
       .markers = {{"level4 point2 is active", 0}, {"level4 point3 is active", 1}},
       .testKeys = {"garbagecollelv4p1", "garbagecollelv4p3", "garbagecollelv4p4"},
       .onPass = {{"level4 is completed", 1}, {"level5 unlock", 1}}, .winsOnPass = true});
  add({.className = "colliderscriptllevel4p33", .level = 4, .point = 3, .tag = "Level4p3",
       .pointKey = "garbagecollelv4p3", .ownRootField = "point3", .successorField = "level4p4",
       .successorClass = "colliderscriptllevel4p44", .animationObject = "Animation-l4p3",
       .markers = {{"level4 point3 is active", 0}, {"level4 point4 is active", 1}},
       .testKeys = {"garbagecollelv4p2", "garbagecollelv4p1", "garbagecollelv4p4"},
       .onPass = {{"level4 is completed", 1}, {"level5 unlock", 1}}, .winsOnPass = true});
  // Tests the keys of points 2, 3 and 1, so all three earlier points are covered, though not in
  // order of play.
  add({.className = "colliderscriptllevel4p44", .level = 4, .point = 4, .tag = "Level4p4",
       .pointKey = "garbagecollelv4p4", .ownRootField = "point4", .successorField = "trash",
       .successorClass = nullptr, .animationObject = "Animation-l4p4", .markers = {},
       .testKeys = {"garbagecollelv4p2", "garbagecollelv4p3", "garbagecollelv4p1"},
       .onPass = {{"level4 is completed", 1}, {"level5 unlock", 1}, {"level4 point4 is active", 0}, {"lastpoint", 1}}});

  // Shared by the first two points of the level. The last point writes its list out in full
  // because it adds two more keys.
  const std::vector<KeyWrite> level5Pass = {{"level5 is completed", 1}, {"level6 unlock", 1}};
  // ownRootField is "level4" although the row belongs to level 5. The number in that name says
  // nothing about the level; the level member does.
  add({.className = "colliderscriptllevel5p1", .level = 5, .point = 1, .tag = "Level5p1",
       .pointKey = "garbagecollelv5p1", .ownRootField = "level4", .successorField = "level5p2",
       .successorClass = "colliderscriptllevel5p2", .animationObject = "Animation-l5p1",
       .markers = {{"level5 is active", 0}, {"level5 point2 is active", 1}},
       .testKeys = {"garbagecollelv5p2", "garbagecollelv5p3", "garbagecollelv5p4", "garbagecollelv5p5"},
       .onPass = level5Pass});
  add({.className = "colliderscriptllevel5p2", .level = 5, .point = 2, .tag = "Level5p2",
       .pointKey = "garbagecollelv5p2", .ownRootField = "point2", .successorField = "level5p3",
       .successorClass = "colliderscriptllevel5p3", .animationObject = "Animation-l5p2",
       .markers = {{"level5 point2 is active", 0}, {"level5 point3 is active", 1}},
       .testKeys = {"garbagecollelv5p1", "garbagecollelv5p3", "garbagecollelv5p4", "garbagecollelv5p5"},
       .onPass = level5Pass});
  // Kept in a variable because two rows are made from it. With completion None the row has neither
  // testKeys nor onPass: this point takes no part in completing the level, yet its key is still
  // tested by points 1, 2 and 5.
  PointRow fifthThird{.className = "colliderscriptllevel5p3", .level = 5, .point = 3, .tag = "Level5p3",
       .pointKey = "garbagecollelv5p3", .ownRootField = "point3", .successorField = "level5p4",
       .successorClass = "colliderscriptllevel5p4", .animationObject = "Animation-l5p3",
       .markers = {{"level5 point3 is active", 0}, {"level5 point4 is active", 1}},
       .completion = C::None};
  add(fifthThird);
  // The second class of the same point: it keeps the wheel and the animation
  // camera as they are and hides `levelcomplete` during its pick-up.
  fifthThird.className = "colliderscriptlevel5p3";
  // Everything not changed here stays shared, including pointKey and the successor, so whichever
  // of the two classes is in use, the other rows test the same key and the chain goes on to point
  // 4.
  fifthThird.keepsWheelAtPickup = true;
  fifthThird.deactivatesLevelcomplete = true;
  fifthThird.keepsAnimationCamera = true;
  add(fifthThird);
  // Like the third point it only passes the level on: its markers switch from point 4 to point 5,
  // and nothing is written for completion.
  add({.className = "colliderscriptllevel5p4", .level = 5, .point = 4, .tag = "Level5p4",
       .pointKey = "garbagecollelv5p4", .ownRootField = "point4", .successorField = "level5p5",
       .successorClass = "colliderscriptllevel5p5", .animationObject = "Animation-l5p4",
       .markers = {{"level5 point4 is active", 0}, {"level5 point5 is active", 1}},
       .completion = C::None});
  // The animation object is "Animation1-l5p5", with a 1 that the level's other names lack.
  add({.className = "colliderscriptllevel5p5", .level = 5, .point = 5, .tag = "Level5p5",
       .pointKey = "garbagecollelv5p5", .ownRootField = "point5", .successorField = "trash",
       .successorClass = nullptr, .animationObject = "Animation1-l5p5", .markers = {},
       .testKeys = {"garbagecollelv5p2", "garbagecollelv5p3", "garbagecollelv5p4", "garbagecollelv5p1"},
       .onPass = {{"level5 is completed", 1}, {"level6 unlock", 1}, {"level5 point5 is active", 0}, {"lastpoint", 1}}});

  // Here successorField is "level6p1" while successorClass is the second point's class. The two
  // are separate names, and the chain has to be followed by the class.
  add({.className = "colliderscriptl6p1", .level = 6, .point = 1, .tag = "Level6p1",
       .pointKey = "garbagecollelv6p1", .ownRootField = "level6", .successorField = "level6p1",
       .successorClass = "colliderscriptl6p2", .animationObject = nullptr,
       .markers = {{"level6 is active", 0}, {"level6 point2 is active", 1}},
       .testKeys = {"garbagecollelv6p2", "garbagecollelv6p3"},
       .onPass = {{"level6 is completed", 1}, {"level7 unlock", 1}}});
  // The markers clear the level's first mark again as well as the point's own, so just point 3 is
  // left at 1 whichever of the earlier marks was still set. ownRootField is "point1" although this
  // is point 2.
  add({.className = "colliderscriptl6p2", .level = 6, .point = 2, .tag = "Level6p2",
       .pointKey = "garbagecollelv6p2", .ownRootField = "point1", .successorField = "level6p3",
       .successorClass = "colliderscriptl6p3", .animationObject = nullptr,
       .markers = {{"level6 is active", 0}, {"level6 point2 is active", 0}, {"level6 point3 is active", 1}},
       .completion = C::None});
  // "level6 point3 is active" is set to 0 in both markers and onPass. The last points of levels 7
  // and 8 repeat their own mark in the same way.
  add({.className = "colliderscriptl6p3", .level = 6, .point = 3, .tag = "Level6p3",
       .pointKey = "garbagecollelv6p3", .ownRootField = "point3", .successorField = "trash",
       .successorClass = nullptr, .animationObject = nullptr,
       .markers = {{"level6 point2 is active", 0}, {"level6 point3 is active", 0}},
       .testKeys = {"garbagecollelv6p2", "garbagecollelv6p1"},
       .onPass = {{"level6 is completed", 1}, {"level7 unlock", 1}, {"lastpoint", 1}, {"level6 point3 is active", 0}}});

  // Another first point whose ownRootField carries a different level's number: "level6", which the
  // first row of level 8 uses too.
  add({.className = "colliderscriptl7p1", .level = 7, .point = 1, .tag = "Level7p1",
       .pointKey = "garbagecollelv7p1", .ownRootField = "level6", .successorField = "level7p2",
       .successorClass = "colliderscriptl7p2", .animationObject = nullptr,
       .markers = {{"level7 is active", 0}, {"level7 point2 is active", 1}},
       .testKeys = {"garbagecollelv7p2", "garbagecollelv7p3"},
       .onPass = {{"level7 is completed", 1}, {"level8 unlock", 1}}});
  // Unlike the middle point of level 6, this one has testKeys and an onPass list, so it can
  // complete level 7 and unlock level 8 before the last point is reached in the chain.
  add({.className = "colliderscriptl7p2", .level = 7, .point = 2, .tag = "Level7p2",
       .pointKey = "garbagecollelv7p2", .ownRootField = "point2", .successorField = "level7p3",
       .successorClass = "colliderscriptl7p3", .animationObject = nullptr,
       .markers = {{"level7 is active", 0}, {"level7 point2 is active", 0}, {"level7 point3 is active", 1}},
       .testKeys = {"garbagecollelv7p3", "garbagecollelv7p1"},
       .onPass = {{"level7 is completed", 1}, {"level8 unlock", 1}}});
  // The only row of level 7 that names an animation object; the two before it leave it null, as do
  // the rows of level 6.
  add({.className = "colliderscriptl7p3", .level = 7, .point = 3, .tag = "Level7p3",
       .pointKey = "garbagecollelv7p3", .ownRootField = "point3", .successorField = "trash",
       .successorClass = nullptr, .animationObject = "Animation-l7p3",
       .markers = {{"level7 point2 is active", 0}, {"level7 point3 is active", 0}},
       .testKeys = {"garbagecollelv7p2", "garbagecollelv7p1"},
       .onPass = {{"level7 is completed", 1}, {"level8 unlock", 1}, {"lastpoint", 1}, {"level7 point3 is active", 0}}});

  // Level 8 is the last: its points unlock nothing.
  add({.className = "colliderscriptl8p1", .level = 8, .point = 1, .tag = "Level8p1",
       .pointKey = "garbagecollelv8p1", .ownRootField = "level6", .successorField = "level8p2",
       .successorClass = "colliderscriptl8p2", .animationObject = "Animation-l8p1",
       .markers = {{"level8 is active", 0}, {"level8 point2 is active", 1}},
       .testKeys = {"garbagecollelv8p2", "garbagecollelv8p3"},
       .onPass = {{"level8 is completed", 1}}});
  // The only row with the wheel return Kept. The first and last points of this level leave
  // wheelReturn at its default.
  add({.className = "colliderscriptl8p2", .level = 8, .point = 2, .tag = "Level8p2",
       .pointKey = "garbagecollelv8p2", .ownRootField = "point2", .successorField = "level8p3",
       .successorClass = "colliderscriptl8p3", .animationObject = "Animation-l8p2",
       .markers = {{"level8 is active", 0}, {"level8 point2 is active", 0}, {"level8 point3 is active", 1}},
       .testKeys = {"garbagecollelv8p3", "garbagecollelv8p1"},
       .onPass = {{"level8 is completed", 1}}, .wheelReturn = W::Kept});
  // Closes the last chain: no successor class, "trash" as the field, and "lastpoint" among the
  // writes, but no unlock key.
  add({.className = "colliderscriptl8p3", .level = 8, .point = 3, .tag = "Level8p3",
       .pointKey = "garbagecollelv8p3", .ownRootField = "point3", .successorField = "trash",
       .successorClass = nullptr, .animationObject = "Animation-l8p3",
       .markers = {{"level8 point2 is active", 0}, {"level8 point3 is active", 0}},
       .testKeys = {"garbagecollelv8p2", "garbagecollelv8p1"},
       .onPass = {{"level8 is completed", 1}, {"lastpoint", 1}, {"level8 point3 is active", 0}}});
  return rows;
}

}  // namespace

const std::vector<PointRow>& pointRows() {
  // A static inside the function is built on first use, so a caller that runs during start-up,
  // before main, still finds a full table.
  static const std::vector<PointRow> rows = buildRows();
  return rows;
}

const PointRow* findPointRow(std::string_view className) {
  // A linear search that needs an exact match, upper and lower case included. Names differ by as
  // little as one letter: "colliderscriptllevel5p3" and "colliderscriptlevel5p3" are two rows.
  for (const PointRow& r : pointRows()) {
    if (className == r.className) return &r;
  }
  // A name outside the table gives null, so a caller has to check before using the row.
  return nullptr;
}

}  // namespace bd
