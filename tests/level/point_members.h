/*
 * Holds the expected behaviour of the collection-point classes as one table, with helpers that
 * unpack its compact strings. A row gives a point's wiring, what it writes at the pick-up, which
 * keys it then tests and what it writes when that test passes. Lists are packed with semicolons;
 * splitList takes them apart and keyValues turns assignments into a map that can be compared with
 * stored preferences. Because the table is kept apart from the rows the game runs on, a change in
 * behaviour has to be made in both places.
 */
#pragma once
// What each collection-point class must do, as the game's design tables state
// it, written out independently of the rows the game runs on.
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace bd::test {

// The text fields are compared as exact strings, so capitals and spaces count: level 2 uses the
// tag "level2" while level 3 uses "Level3p1". The pointers refer to string literals, so rows can
// be copied freely.
struct MemberExpect {
  const char* cls;
  // Not unique to a row: both points of level 2 share one tag, so either can remove the other on
  // contact.
  const char* tag;
  const char* key;      // "" for none
  // A field name on the class, not the level's number: the first points of levels 7 and 8 still
  // call theirs "level6", and level 5's first point uses "level4".
  const char* root;     // own root field
  const char* next;     // successor field
  // Matches the root of the row that follows in the chain. In level 4 the roots run level4,
  // point2, point3, point4, and the last row ends in "drop-off".
  const char* nextRoot; // the successor's root field, "drop-off" for the last point
  const char* anim;     // "" for none
  // Mostly hands activity on: level 4's first point writes "level4 is active=0" and "level4 point2
  // is active=1". Empty when the pick-up writes no markers.
  const char* markers;  // "key=v;key=v" written at the pick-up
  // Where keys are listed they belong to the level's other points; the row's own key is left out.
  // Level 4's second point, for example, tests p1, p3 and p4.
  const char* test;     // "k;k", "-" for no test, "*" for always passes
  // Empty where test is "-". Levels 1 to 7 unlock the next level here, while level 8 only records
  // its completion. lastpoint=1 appears in exactly the rows that lead to the drop-off.
  const char* pass;     // "key=v;..." written when the test passes
};

// Test names and failure lines show the class.
inline void PrintTo(const MemberExpect& m, std::ostream* os) { *os << m.cls; }

// Returns the same table on each call, so references to rows stay valid for the whole run.
// colliderscriptllevel5p3 and colliderscriptlevel5p3 are two separate classes with equal
// expectations; a change to one row usually concerns the other as well.
inline const std::vector<MemberExpect>& members() {
  // Built on the first call, which makes the table usable while parameterised tests are still
  // being registered, whatever the order of static initialisation.
  static const std::vector<MemberExpect> m = {
      {"collidescript", "level1p1", "", "level1", "trash", "drop-off", "", "", "*",
       "level1 is completed=1;level1 is active=0;lastpoint=1;level2 unlock=1"},
      {"collidescriptlevel2", "level2", "garbagecollectpoint1", "point1", "level2p2", "point2", "", "",
       "garbagecollectpoint2", "level2 is completed=1;level3 unlock=1"},
      {"level2point2", "level2", "garbagecollectpoint2", "point2", "trash", "drop-off", "Animation-2", "",
       "garbagecollectpoint1", "level2 is completed=1;level3 unlock=1;lastpoint=1;point2 is disable=0"},
      {"colliderscriptllevel3p222", "Level3p1", "garbagecollelv3p1", "point1", "level3p2", "point2", "Animation33",
       "level3 is active=0;level3 point2 is active=1", "garbagecollelv3p2;garbagecollelv3p3",
       "level3 is completed=1;level4 unlock=1"},
      {"colliderscriptllevel3p333", "Level3p3", "garbagecollelv3p3", "point2", "level3p3", "point3", "Animation11",
       "level3 point2 is active=0;level3 point3 is active=1", "garbagecollelv3p1;garbagecollelv3p2",
       "level3 is completed=1;level4 unlock=1"},
      {"colliderscriptlv3p2", "Level3", "garbagecollelv3p2", "point3", "trash", "drop-off", "Animation-l3p2", "",
       "garbagecollelv3p1;garbagecollelv3p3",
       "level3 is completed=1;level4 unlock=1;level3 point3 is active=0;lastpoint=1"},
      {"collidescriptlevel4", "level4", "garbagecollelv4p1", "level4", "level4p2", "point2", "Animation (4)",
       "level4 is active=0;level4 point2 is active=1", "garbagecollelv4p2;garbagecollelv4p3;garbagecollelv4p4",
       "level4 is completed=1;level5 unlock=1"},
      {"colliderscriptllevel4p22", "Level4p2", "garbagecollelv4p2", "point2", "level4p3", "point3", "Animation-l4p22",
       "level4 point2 is active=0;level4 point3 is active=1", "garbagecollelv4p1;garbagecollelv4p3;garbagecollelv4p4",
       "level4 is completed=1;level5 unlock=1"},
      {"colliderscriptllevel4p33", "Level4p3", "garbagecollelv4p3", "point3", "level4p4", "point4", "Animation-l4p3",
       "level4 point3 is active=0;level4 point4 is active=1", "garbagecollelv4p2;garbagecollelv4p1;garbagecollelv4p4",
       "level4 is completed=1;level5 unlock=1"},
      {"colliderscriptllevel4p44", "Level4p4", "garbagecollelv4p4", "point4", "trash", "drop-off", "Animation-l4p4", "",
       "garbagecollelv4p2;garbagecollelv4p3;garbagecollelv4p1",
       "level4 is completed=1;level5 unlock=1;level4 point4 is active=0;lastpoint=1"},
      {"colliderscriptllevel5p1", "Level5p1", "garbagecollelv5p1", "level4", "level5p2", "point2", "Animation-l5p1",
       "level5 is active=0;level5 point2 is active=1",
       "garbagecollelv5p2;garbagecollelv5p3;garbagecollelv5p4;garbagecollelv5p5", "level5 is completed=1;level6 unlock=1"},
      {"colliderscriptllevel5p2", "Level5p2", "garbagecollelv5p2", "point2", "level5p3", "point3", "Animation-l5p2",
       "level5 point2 is active=0;level5 point3 is active=1",
       "garbagecollelv5p1;garbagecollelv5p3;garbagecollelv5p4;garbagecollelv5p5", "level5 is completed=1;level6 unlock=1"},
      {"colliderscriptllevel5p3", "Level5p3", "garbagecollelv5p3", "point3", "level5p4", "point4", "Animation-l5p3",
       "level5 point3 is active=0;level5 point4 is active=1", "-", ""},
      {"colliderscriptlevel5p3", "Level5p3", "garbagecollelv5p3", "point3", "level5p4", "point4", "Animation-l5p3",
       "level5 point3 is active=0;level5 point4 is active=1", "-", ""},
      {"colliderscriptllevel5p4", "Level5p4", "garbagecollelv5p4", "point4", "level5p5", "point5", "Animation-l5p4",
       "level5 point4 is active=0;level5 point5 is active=1", "-", ""},
      {"colliderscriptllevel5p5", "Level5p5", "garbagecollelv5p5", "point5", "trash", "drop-off", "Animation1-l5p5", "",
       "garbagecollelv5p2;garbagecollelv5p3;garbagecollelv5p4;garbagecollelv5p1",
       "level5 is completed=1;level6 unlock=1;level5 point5 is active=0;lastpoint=1"},
      {"colliderscriptl6p1", "Level6p1", "garbagecollelv6p1", "level6", "level6p1", "point1", "",
       "level6 is active=0;level6 point2 is active=1", "garbagecollelv6p2;garbagecollelv6p3",
       "level6 is completed=1;level7 unlock=1"},
      {"colliderscriptl6p2", "Level6p2", "garbagecollelv6p2", "point1", "level6p3", "point3", "",
       "level6 is active=0;level6 point2 is active=0;level6 point3 is active=1", "-", ""},
      {"colliderscriptl6p3", "Level6p3", "garbagecollelv6p3", "point3", "trash", "drop-off", "",
       "level6 point2 is active=0;level6 point3 is active=0", "garbagecollelv6p2;garbagecollelv6p1",
       "level6 is completed=1;level7 unlock=1;lastpoint=1;level6 point3 is active=0"},
      {"colliderscriptl7p1", "Level7p1", "garbagecollelv7p1", "level6", "level7p2", "point2", "",
       "level7 is active=0;level7 point2 is active=1", "garbagecollelv7p2;garbagecollelv7p3",
       "level7 is completed=1;level8 unlock=1"},
      {"colliderscriptl7p2", "Level7p2", "garbagecollelv7p2", "point2", "level7p3", "point3", "",
       "level7 is active=0;level7 point2 is active=0;level7 point3 is active=1", "garbagecollelv7p3;garbagecollelv7p1",
       "level7 is completed=1;level8 unlock=1"},
      {"colliderscriptl7p3", "Level7p3", "garbagecollelv7p3", "point3", "trash", "drop-off", "Animation-l7p3",
       "level7 point2 is active=0;level7 point3 is active=0", "garbagecollelv7p2;garbagecollelv7p1",
       "level7 is completed=1;level8 unlock=1;lastpoint=1;level7 point3 is active=0"},
      {"colliderscriptl8p1", "Level8p1", "garbagecollelv8p1", "level6", "level8p2", "point2", "Animation-l8p1",
       "level8 is active=0;level8 point2 is active=1", "garbagecollelv8p2;garbagecollelv8p3", "level8 is completed=1"},
      {"colliderscriptl8p2", "Level8p2", "garbagecollelv8p2", "point2", "level8p3", "point3", "Animation-l8p2",
       "level8 is active=0;level8 point2 is active=0;level8 point3 is active=1", "garbagecollelv8p3;garbagecollelv8p1",
       "level8 is completed=1"},
      {"colliderscriptl8p3", "Level8p3", "garbagecollelv8p3", "point3", "trash", "drop-off", "Animation-l8p3",
       "level8 point2 is active=0;level8 point3 is active=0", "garbagecollelv8p2;garbagecollelv8p1",
       "level8 is completed=1;lastpoint=1;level8 point3 is active=0"},
  };
  return m;
}

// Splits at semicolons and keeps the order. "a;b" gives two items and an empty string gives none.
// The marks "-" and "*" come back as ordinary items, so a caller has to handle them before
// treating the result as keys.
inline std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ';')) {
    // Drops the empty pieces that doubled or leading semicolons would produce, so no empty key
    // reaches a comparison.
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

// "a=1;b=0" as a map; a key written twice keeps its last value.
inline std::map<std::string, int> keyValues(const std::string& s) {
  // Stays empty for an empty string, which suits rows that write no markers.
  std::map<std::string, int> out;
  for (const std::string& item : splitList(s)) {
    // The last equals sign separates the value, so the key keeps its spaces: "level2 unlock=1"
    // becomes "level2 unlock" and 1.
    auto eq = item.rfind('=');
    // Each item needs an equals sign and a number. Without the sign, eq + 1 wraps to 0 and the
    // whole item goes to stoi, which throws for text such as "-".
    out[item.substr(0, eq)] = std::stoi(item.substr(eq + 1));
  }
  return out;
}

// googletest parameter names: letters and digits only.
inline std::string paramName(const char* cls) {
  // Names that differ only in the dropped characters would become equal, and googletest requires
  // unique parameter names. The classes in the table consist of letters and digits, so they pass
  // through unchanged.
  std::string out;
  for (const char* p = cls; *p; ++p) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
  }
  return out;
}

}  // namespace bd::test
