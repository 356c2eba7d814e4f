#pragma once
// The keys of the progress store, spelled once. Every component reads and
// writes its keys at the moment it needs them; these names keep the spelling
// (spaces and all) the same everywhere. An absent int key reads 0.
#include <string>
#include <string_view>
#include <vector>

namespace bd::keys {

// Economy and ownership.
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kSelectCar = "selectcar";
inline constexpr std::string_view kTruckColor = "truckcolor";
inline constexpr std::string_view kRedTruck = "redtruck";
inline constexpr std::string_view kYellowTruck = "yellowtruck";
inline constexpr std::string_view kGreenTruck = "greentruck";
inline constexpr std::string_view kBlueTruck = "bluetruck";
// The showroom's paint flags, in the order of its paints.
inline constexpr std::string_view kPaintFlags[4] = {kRedTruck, kGreenTruck, kYellowTruck, kBlueTruck};

// Settings. "lang" is the one string key: "zh" or "en".
inline constexpr std::string_view kSoundOnOff = "soundOnOff";
inline constexpr std::string_view kMusic = "music";
inline constexpr std::string_view kLang = "lang";

// Hand-off from the menus to the loading and gameplay scenes.
inline constexpr std::string_view kLevels = "levels";
inline constexpr std::string_view kLoad = "load";  // 1: the loading screen goes on to "gameplay"
inline constexpr std::string_view kFreeModeScriptOff = "freemodescriptoff";
inline constexpr std::string_view kFreeModeSelect = "freemodeslect";
inline constexpr std::string_view kFreeModePoints = "freemodepoints";

// A level in progress.
inline constexpr std::string_view kSteeringOff = "steeringoff";
inline constexpr std::string_view kTimeStopped = "timestoped";
inline constexpr std::string_view kLastPoint = "lastpoint";
inline constexpr std::string_view kPickUpTrash = "pickuptrash";
inline constexpr std::string_view kFillImage = "fillimage";
// The guide marker of level 2's second point has a name of its own.
inline constexpr std::string_view kPoint2IsDisable = "point2 is disable";

inline constexpr int kLevelCount = 8;

// Collection points per level (index 1..8); a level's first point is
// marked by "levelN is active", each later one by its own marker.
inline constexpr int kPointsInLevel[kLevelCount + 1] = {0, 1, 2, 3, 4, 5, 3, 3, 3};

// "car0", "car1", ...: truck owned.
std::string car(int index);
// "level2 unlock" ... "level8 unlock".
std::string levelUnlock(int level);
// "level1 cars" ... "level8 cars": whose traffic runs.
std::string levelCars(int level);
// "level1 is completed" ... "level8 is completed".
std::string levelCompleted(int level);
// "level1 is active" ... "level8 is active": guide marker of the level's first point.
std::string levelActive(int level);
// Guide marker of a later point (point >= 2): "point2 is disable" for level 2,
// "level3 point2 is active" and so on for levels 3 to 8.
std::string pointActive(int level, int point);
// The point key of one collection point: "garbagecollectpoint1" and
// "garbagecollectpoint2" on level 2, "garbagecollelv3p1" ... on levels 3 to 8.
// Level 1 has none (empty string).
std::string pointKey(int level, int point);
// "budan" + the purchase id exactly as the host sent it.
std::string budan(std::string_view id);
// "freelevel1" ... "freelevel8".
std::string freeLevel(int level);

// Every guide marker (24), level by level, in the order in which a
// level-progress reset clears them.
const std::vector<std::string>& guideMarkers();

}  // namespace bd::keys
