/*
 * Writes a scene list and two scene files into a temporary folder, then runs script text against a
 * GameApp rooted there and hands back the exit code and everything printed. Scene text can be
 * swapped through the constructor or overwritten with write between runs. The folder lasts as long
 * as the world, while each script that parses gets a new app.
 */
#pragma once
// A game of two small scenes ("first" and "second") in a temporary assets
// folder, run by automation scripts the way binday --script runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/automation/runner.h"
#include "app/automation/script.h"
#include "app/data_dir.h"
#include "app/game_app.h"

namespace bd::test {

// Panel and Other both carry a TestPanel with different values, and Gate and Closed share a
// component but differ in being active, so a script can tell which object it reached. Child's
// click calls bump on Panel, and Switch passes 10 to add.
inline const char* kFirstScene = R"({"objects": [
  {"name": "NativeBridge", "components": {"TestReceiver": {}}},
  {"name": "Panel", "components": {"TestPanel": {
      "count": 3, "speed": 1.5, "flag": true, "label": "hello world", "kind": "BETA",
      "target": "Panel/Child", "caption": "Caption", "items": ["Panel/Child", "Caption"], "offset": [1, 2, 3]}},
   "children": [
     {"name": "Child", "active": false, "components": {
        "Button": {"onClick": [{"target": "Panel", "call": "TestPanel.bump"}]}}},
     {"name": "Switch", "components": {
        "Toggle": {"isOn": false, "onValueChanged": [{"target": "Panel", "call": "TestPanel.add", "arg": 10}]}}}
   ]},
  {"name": "Caption", "tag": "Sign", "components": {"Text": {"text": "Score 10"}}},
  {"name": "Gate", "components": {"TestTrigger": {}}},
  {"name": "Closed", "active": false, "components": {"TestTrigger": {}}},
  {"name": "Other", "components": {"TestPanel": {"count": 7, "kind": "ALPHA", "label": "other"}}}
]})";

// Marker is found only in this scene, so its presence shows that the second scene is loaded.
inline const char* kSecondScene = R"({"objects": [
  {"name": "Marker", "components": {"TestPanel": {"count": 1}}}
]})";

class ScriptWorld {
 public:
  struct Result {
    // Stays -1 until run stores a code.
    int exit = -1;
    std::string out;
  };

  explicit ScriptWorld(const std::string& first = kFirstScene, const std::string& second = kSecondScene) {
    // The folder has to exist before the writes below, because ofstream creates files but not
    // directories.
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "scenes");
    write("scenes/build.json", R"({"scenes": [{"name": "first", "file": "scenes/first.json"},
                                               {"name": "second", "file": "scenes/second.json"}]})");
    write("scenes/first.json", first);
    write("scenes/second.json", second);
  }

  // rel is taken from the assets folder, and an existing file is replaced whole.
  void write(const std::string& rel, const std::string& text) {
    std::ofstream(std::filesystem::path(dir_.path()) / rel) << text;
  }
  const std::string& assets() const { return dir_.path(); }

  // Runs script in a fresh app; the app stays for inspection until the next run.
  Result run(const std::string& script, const std::string& name = "t.bds", const std::string& dataDir = "") {
    Result r;
    ScriptFile file;
    std::string why;
    // A parse fault returns before the app is touched: exit is 2, out reads like "ERROR t.bds:3:
    // unterminated quote", and the app of the previous run stays.
    if (!parseScript(script, name, file, why)) {
      r.exit = 2;
      r.out = "ERROR " + why + "\n";
      return r;
    }
    // Destroys the old app first; assigning over it below would build the new one while the old
    // was still alive.
    app_.reset();
    AppSetup setup;
    setup.assetRoot = dir_.path();
    setup.dataDir = dataDir;
    setup.quiet = true;
    app_ = std::make_unique<GameApp>(setup);
    std::ostringstream out;
    r.exit = runScript(*app_, file, out);
    r.out = out.str();
    return r;
  }
  // Needs an earlier run whose script parsed, as app_ is null until then. The next such run leaves
  // the returned reference dangling.
  GameApp& app() { return *app_; }

 private:
  // Declared before app_ so that it is destroyed after it: the app never outlives the folder
  // object it was rooted in.
  TempDir dir_;
  std::unique_ptr<GameApp> app_;
};

// The last line a run printed.
inline std::string lastLine(const std::string& out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  // With trailing newlines gone, "a\nb\n" has become "a\nb", so the last newline is at 1 and "b"
  // is returned. Text with no newline comes back whole, and empty output gives an empty string.
  auto nl = s.rfind('\n');
  return nl == std::string::npos ? s : s.substr(nl + 1);
}

}  // namespace bd::test
