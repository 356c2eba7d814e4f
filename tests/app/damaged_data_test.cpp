// The game's own data damaged by hand: each fault ends the run with a line
// naming the file and the place, an exit code of 1, and the player's save as
// it was plus every write the game had handed to the disk before it stopped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/data_dir.h"
#include "app/run.h"
#include "engine/prefs/prefs_file.h"

namespace bd::test {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Ran {
  int exit;
  std::string out, err;
};

Ran run(std::vector<std::string> args) {
  std::ostringstream out, err;
  args.insert(args.begin(), "build/binday");
  int exit = runBinday(args, out, err, {});
  return {exit, out.str(), err.str()};
}

// From the main menu to the truck store, the way a player goes.
constexpr const char* kToTheStore =
    "launch\n"
    "until-scene Mainmenu 30\n"
    "click @PlayButton\n"
    "until-scene levelselection 5\n"
    "frames 1\n"
    "click \"levelselection.scrolling/Content/Page 1/Level 1\"\n"
    "until-scene store 5\n"
    "frames 2\n";

struct Case {
  const char* name;
  const char* file;  // under assets/
  std::function<void(Json&)> damage;
  const char* script;   // null: headless straight into level 4
  const char* message;  // what the stopping line must say, after the file's name
  const char* savedKey;  // written by the game before the fault, and on the disk after it
  int savedValue;
};

// A copy of the game's assets and a player's data folder of their own.
class Install {
 public:
  Install() {
    fs::copy(fs::path(BINDAY_TEST_DIR) / ".." / "assets", assets(), fs::copy_options::recursive);
    // The save from before: a player with 777 coins.
    Ran first = run({"--quiet", "--assets", assets(), "--data-dir", data(), "--script", script("prefs-int coin 777\n")});
    EXPECT_EQ(first.exit, 0) << first.out;
  }
  std::string assets() const { return (fs::path(scratch_.path()) / "assets").string(); }
  std::string data() const { return (fs::path(scratch_.path()) / "data").string(); }
  std::string script(const std::string& text) {
    std::string path = (fs::path(scratch_.path()) / "s.bds").string();
    std::ofstream(path) << text;
    return path;
  }
  void damage(const std::string& rel, const std::function<void(Json&)>& edit) {
    const fs::path path = fs::path(assets()) / rel;
    std::ifstream in(path);
    Json doc = Json::parse(in);
    edit(doc);
    std::ofstream(path) << doc.dump(2);
  }
  PrefSnapshot saved() {
    std::ifstream in(fs::path(data()) / "prefs.txt");
    std::stringstream text;
    text << in.rdbuf();
    PrefParseResult parsed = parsePrefs(text.str());
    EXPECT_TRUE(parsed.ok) << parsed.error;
    return parsed.values;
  }
  int savedInt(const std::string& key) {
    for (const auto& [k, v] : saved()) {
      if (k == key) return v.i;
    }
    return -1;
  }

  std::string log() {
    std::ifstream in(fs::path(data()) / "binday.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  TempDir scratch_;
};

Json& firstObject(Json& doc) { return doc["objects"][0]; }

Json& truckRows(Json& doc) { return doc["rows"]; }

const Case kCases[] = {
    {"a tag of the wrong type", "scenes/health.json", [](Json& d) { firstObject(d)["tag"] = 5; }, nullptr,
     "scenes/health.json: NativeBridge: tag is a string", "levels", 4},
    {"an active flag of the wrong type", "scenes/health.json", [](Json& d) { firstObject(d)["active"] = "yes"; },
     nullptr, "scenes/health.json: NativeBridge: active is true or false", "levels", 4},
    {"a number past a float", "scenes/health.json", [](Json& d) { firstObject(d)["position"] = {1e300, 0, 0}; },
     nullptr, "scenes/health.json: NativeBridge: position, rotation and scale", "levels", 4},
    {"an age past a whole number", "scenes/health.json",
     [](Json& d) { firstObject(d)["components"]["Constant"]["nAge"] = 1000000000000LL; }, nullptr,
     "scenes/health.json: NativeBridge/Constant/nAge: the whole number 1000000000000 is out of range", "levels", 4},
    {"an include that is not a name", "scenes/gameplay.json", [](Json& d) { d["include"][1] = 3; }, nullptr,
     "scenes/gameplay.json: include[1]: an included file's name is a string", "levels", 4},
    {"a price past a whole number", "tables/trucks.json", [](Json& d) { truckRows(d)[1]["price"] = 2147483648LL; },
     kToTheStore, "scenes/store.json: ", "levels", 1},
    {"a negative price", "tables/trucks.json", [](Json& d) { truckRows(d)[2]["price"] = -1; }, kToTheStore,
     "-1 is below the least value 0", "levels", 1},
    {"no trucks at all", "tables/trucks.json", [](Json& d) { truckRows(d) = Json::array(); }, kToTheStore,
     "may not be empty", "levels", 1},
    {"a build without the bridge first", "scenes/build.json",
     [](Json& d) { std::swap(d["scenes"][0], d["scenes"][2]); }, nullptr,
     "scenes/Mainmenu.json: no native bridge", "levels", 4},
};

TEST(DamagedData, EachFaultNamesThePlaceEndsWithExitOneAndKeepsTheSave) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Install game;
    game.damage(c.file, c.damage);
    Ran r = c.script
                ? run({"--quiet", "--assets", game.assets(), "--data-dir", game.data(), "--script", game.script(c.script)})
                : run({"--headless", "--quiet", "--level", "4", "--frames", "900", "--assets", game.assets(),
                       "--data-dir", game.data()});
    EXPECT_EQ(r.exit, 1);
    EXPECT_THAT(r.out + r.err, HasSubstr(c.message));
    EXPECT_EQ(game.savedInt("coin"), 777);
    EXPECT_EQ(game.savedInt(c.savedKey), c.savedValue);
    EXPECT_THAT(game.log(), HasSubstr("stopped: "));
  }
}

}  // namespace
}  // namespace bd::test
