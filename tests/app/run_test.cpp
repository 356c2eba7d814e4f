// binday's main as a whole: exit codes, the data directory, and the plain
// words for a machine without a display.
#include "app/run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli.h"
#include "app/data_dir.h"
#include "script_world.h"
#include "test_components.h"

namespace bd::test {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Calls runBinday inside the test process with made-up arguments and checks the exit code and both
// text streams, which run() gathers into a Ran. The first tests cover the options and the choice
// between a headless run, a window runner and the message about a missing display, steering it
// through environment variables. The later ones write a script to a scratch directory and run it
// on the assets of a ScriptWorld; to see what was saved, they start a second run on the same data
// directory. In these tests 1 is a failed run or check, and 2 a bad option or script.
struct Ran {
  int exit;
  std::string out, err;
};

// The arguments come by value so that the program name can be put in front, and the usage and help
// texts repeat that name. An empty WindowRunner makes the run behave as a build without a window.
Ran run(std::vector<std::string> args, const WindowRunner& window = {}) {
  std::ostringstream out, err;
  args.insert(args.begin(), "build/binday");
  int exit = runBinday(args, out, err, window);
  return {exit, out.str(), err.str()};
}

// Sets an environment variable for one test and puts it back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Kept as a pointer, not copied, so the name must outlive the object; the tests pass literals.
  const char* name_;
  // Empty when the variable was unset before, so the destructor removes it instead of leaving an
  // empty value.
  std::optional<std::string> old_;
};

TEST(Run, HelpAndVersionExitZero) {
  Ran h = run({"--help"});
  EXPECT_EQ(h.exit, 0);
  // rfind from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(h.out.rfind("usage: build/binday", 0), 0u);
  Ran v = run({"--version"});
  EXPECT_EQ(v.exit, 0);
  EXPECT_EQ(v.out.rfind(std::string("binday ") + BINDAY_VERSION + "\nassets: ", 0), 0u);
}

TEST(Run, ABadFlagSaysWhichAndPointsAtHelpWithExitTwo) {
  Ran r = run({"--headless", "--seed", "many"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.err, "binday: --seed: 'many' is not a whole number of 0 or more\nTry 'build/binday --help'.\n");
  EXPECT_EQ(run({"--assets", "/nonexistent/assets", "--headless"}).exit, 2);
}

TEST(Run, WithoutADisplayItSaysSoAndShowsTheHeadlessCommand) {
  // Both go, since the machine running the tests may have either one.
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
  Ran r = run({});
  EXPECT_EQ(r.exit, 1);
  EXPECT_THAT(r.err, HasSubstr("binday: no display found; run it headless:\n  build/binday --headless --script "));
}

TEST(Run, WithADisplayButNoWindowBuildItSaysTheWindowComesLater) {
  ScopedEnv display("DISPLAY", ":0");
  Ran r = run({"--windowed"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_THAT(r.err, HasSubstr("the window build comes in a later version"));
  EXPECT_THAT(r.err, HasSubstr("build/binday --headless --script "));
}

TEST(Run, TheWindowBuildGetsTheAppOnlyWhenThereIsADisplay) {
  int calls = 0;
  // Returns 7, a code the other paths here do not give, so an exit of 7 must have passed through
  // this runner.
  WindowRunner window = [&](GameApp& app, const CliOptions& options, std::ostream&) {
    ++calls;
    EXPECT_FALSE(app.launched());
    EXPECT_EQ(options.windowMode, WindowMode::Fullscreen);
    return 7;
  };
  {
    // The inner block ends these guards before DISPLAY is set again below.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    Ran r = run({"--fullscreen"}, window);
    EXPECT_EQ(r.exit, 1);
    EXPECT_THAT(r.err, HasSubstr("no display found"));
  }
  EXPECT_EQ(calls, 0);
  TempDir data;
  ScopedEnv display("DISPLAY", ":0");
  EXPECT_EQ(run({"--fullscreen", "--data-dir", data.path()}, window).exit, 7);
  // Headless wins even with a display and a window runner at hand, so the count stays at 1.
  EXPECT_EQ(run({"--headless", "--frames", "1", "--quiet", "--data-dir", data.path()}, window).exit, 0);
  EXPECT_EQ(calls, 1);
}

class RunWithAssets : public ::testing::Test {
 protected:
  // Each call overwrites the same file, so a script must be run before the next is written. The
  // temporary stream closes at the end of its statement, so the text is on disk when the path is
  // returned.
  std::string script(const std::string& text) {
    std::string path = (fs::path(scratch.path()) / "s.bds").string();
    std::ofstream(path) << text;
    return path;
  }
  ScriptWorld world;  // only its assets
  TempDir scratch;
};

TEST_F(RunWithAssets, AScriptSetsTheExitCodeAndKeepsPrefsInTheDataDirectoryGiven) {
  std::string data = (fs::path(scratch.path()) / "data").string();
  // The frame after host-send is what delivers the message and so puts it in the log. No check is
  // made, hence the empty tally and exit 0.
  Ran first = run({"--headless", "--quiet", "--assets", world.assets(), "--data-dir", data, "--script",
                   script("prefs-int coin 250\nlaunch\nhost-send budan 4\nframes 1\n")});
  EXPECT_EQ(first.exit, 0) << first.out << first.err;
  EXPECT_EQ(first.out, "0 passed, 0 failed\n");
  EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.txt"));
  std::ifstream log(fs::path(data) / GameApp::kLogFileName);
  std::stringstream logText;
  logText << log.rdbuf();
  EXPECT_THAT(logText.str(), HasSubstr("receiver budan 4\n"));

  // Prefs can be read without a launch. The first check finds the 250 saved by the earlier run;
  // the second is wrong on purpose, to get exit 1.
  Ran second = run({"--quiet", "--assets", world.assets(), "--data-dir", data, "--script",
                    script("expect prefs coin 250\nexpect prefs coin 0\n")});
  EXPECT_EQ(second.exit, 1);
  EXPECT_EQ(second.out, "FAIL " + (fs::path(scratch.path()) / "s.bds").string() + ":2: expect prefs coin 0 (got 250)\n1 passed, 1 failed\n");
}

TEST_F(RunWithAssets, AScriptWithoutADataDirectoryStartsFromNothing) {
  // Points the default data place into the scratch directory, where a directory made by mistake
  // would be seen.
  ScopedEnv xdg("XDG_DATA_HOME", (fs::path(scratch.path()) / "xdg").c_str());
  Ran r = run({"--quiet", "--assets", world.assets(), "--script", script("expect prefs-absent coin\nprefs-int coin 1\n")});
  EXPECT_EQ(r.exit, 0) << r.out;
  EXPECT_FALSE(fs::exists(fs::path(scratch.path()) / "xdg"));
  // The run before set coin to 1, and this one must not find it.
  EXPECT_EQ(run({"--quiet", "--assets", world.assets(), "--script", script("expect prefs-absent coin\n")}).exit, 0);
}

TEST_F(RunWithAssets, AMissingOrBrokenScriptIsAnErrorWithExitTwo) {
  Ran missing = run({"--assets", world.assets(), "--script", "/nonexistent/s.bds"});
  EXPECT_EQ(missing.exit, 2);
  EXPECT_EQ(missing.out, "ERROR /nonexistent/s.bds: cannot read the script\n");
  std::string path = script("launch\necho \"open\n");
  Ran broken = run({"--assets", world.assets(), "--script", path});
  EXPECT_EQ(broken.exit, 2);
  EXPECT_EQ(broken.out, "ERROR " + path + ":2: unterminated quote\n");
  Ran folder = run({"--assets", world.assets(), "--script", scratch.path()});
  EXPECT_EQ(folder.exit, 2);
  EXPECT_EQ(folder.out, "ERROR " + scratch.path() + ": is a directory, not a script\n");
}

TEST_F(RunWithAssets, HeadlessRunsTheFramesAskedForAndStartsALevelWhenAsked) {
  std::string data = (fs::path(scratch.path()) / "data").string();
  Ran r = run({"--headless", "--quiet", "--frames", "3", "--level", "5", "--assets", world.assets(), "--data-dir", data});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // The level started above shows only in the prefs it saved, as that run prints nothing.
  Ran check = run({"--quiet", "--assets", world.assets(), "--data-dir", data, "--script",
                   script("expect prefs levels 5\nexpect prefs load 1\n")});
  EXPECT_EQ(check.out, "2 passed, 0 failed\n");
}

TEST_F(RunWithAssets, HeadlessEndsWithExitOneAndTheReasonWhenASceneDoesNotLoad) {
  // The JSON is well formed but names an unknown component class, so the options are fine and the
  // game itself fails: exit 1, not 2.
  world.write("scenes/first.json", R"({"objects": [{"name": "Bad", "components": {"TestNope": {}}}]})");
  Ran r = run({"--headless", "--quiet", "--frames", "3", "--assets", world.assets(), "--data-dir", scratch.path()});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "binday: scenes/first.json: Bad: no component class 'TestNope'\n");
}

}  // namespace
}  // namespace bd::test
