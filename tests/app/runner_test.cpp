// The script runner against a two-scene game: the output format, the script
// errors that stop a run, time, and every command on a small scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "script_world.h"
#include "test_components.h"

namespace bd::test {
namespace {

using ::testing::HasSubstr;

// Runs short scripts through ScriptWorld and compares the printed text and the exit code, so the
// exact wording of the messages is under test. Each test builds its own world, from the default
// scenes or from its own JSON, and lines() turns a list of commands into a script. A failed check
// prints FAIL, the run goes on to the tally and the exit is 1. A script error prints a single
// ERROR line and exits with 2, while a scene that does not load also prints ERROR but exits with
// 1. Many tests include checks meant to fail, because the text after "got" is what they are after.
constexpr const char* kPanel = "TestPanel{count=3}";

std::string lines(std::initializer_list<std::string> l) {
  std::string out;
  for (const auto& s : l) out += s + "\n";
  return out;
}

TEST(ScriptOutput, AFailedCheckNamesFileLineAndWhatWasFoundAndTheRunGoesOn) {
  ScriptWorld w;
  // The blank line counts towards the number in the FAIL text, so the failing check is on 3. Extra
  // spaces between words and at the end do not disturb the check after it, and the comment adds
  // nothing to the tally.
  auto r = w.run(lines({"launch", "", "expect value TestPanel{count=3}.count 4",
                        "expect value   TestPanel{count=3}.count 3  ", "# done"}),
                 "checks.bds");
  EXPECT_EQ(r.out, "FAIL checks.bds:3: expect value TestPanel{count=3}.count 4 (got 3)\n1 passed, 1 failed\n");
  EXPECT_EQ(r.exit, 1);
}

TEST(ScriptOutput, ARunWithoutFailuresExitsZeroWithTheTallyAloneOnItsLine) {
  ScriptWorld w;
  // launch is not a check, so three commands give a tally of two.
  auto r = w.run(lines({"launch", "expect scene first", "expect quit false"}));
  EXPECT_EQ(r.out, "2 passed, 0 failed\n");
  EXPECT_EQ(r.exit, 0);
}

TEST(ScriptOutput, EmptyScriptPassesTrivially) {
  ScriptWorld w;
  // No launch is needed either: a script may end without ever starting the game.
  auto r = w.run("# nothing\n\n");
  EXPECT_EQ(r.out, "0 passed, 0 failed\n");
  EXPECT_EQ(r.exit, 0);
}

struct ErrorCase {
  const char* script;
  // Counted from 1.
  int line;
  const char* why;  // a part of the message
};

// GoogleTest finds this through the argument's namespace, so it must stay beside ErrorCase. It
// makes a failing case show its script instead of the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.script; }

class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrors, StopTheRunAtOnceWithExitTwo) {
  ScriptWorld w;
  auto r = w.run(GetParam().script);
  EXPECT_EQ(r.exit, 2) << r.out;
  std::string prefix = "ERROR t.bds:" + std::to_string(GetParam().line) + ": ";
  EXPECT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
  EXPECT_THAT(r.out, HasSubstr(GetParam().why));
  // The first newline being the last character proves that nothing else was printed: checks that
  // passed before the error are not reported and there is no tally. The first case has one such
  // check, "expect scene first", ahead of the unknown command.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "only the ERROR line: " << r.out;
}

// Many cases lean on the default first scene, which has two TestPanel components: one on Panel
// with count 3 and kind BETA, one on Other with count 7. A bare TestPanel is therefore ambiguous
// and needs a condition in braces. The expected number tells where the mistake is noticed: 1 for a
// mistake ahead of any launch, 2 for one in the command after it. The number 99999999999 is a
// whole number but larger than 2147483647, so it gets a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(
        ErrorCase{"launch\nexpect scene first\nfly away\n", 3, "unknown command 'fly'"},
        ErrorCase{"launch\nexpect colour red\n", 2, "unknown check 'expect colour'"},
        ErrorCase{"launch\nexpect\n", 2, "expect what?"},
        ErrorCase{"\"launch\"\n", 1, "unknown command 'launch'"},
        ErrorCase{"prefs-int a\n", 1, "usage: prefs-int KEY N"},
        ErrorCase{"prefs-int a b\n", 1, "N is a whole number, not 'b'"},
        ErrorCase{"prefs-int a 99999999999\n", 1, "does not fit in 32 bits"},
        ErrorCase{"prefs-str a \"b\n", 1, "unterminated quote"},
        ErrorCase{"frames 2\n", 1, "put this after launch"},
        ErrorCase{"expect scene first\n", 1, "put this after launch"},
        ErrorCase{"launch\nlaunch\n", 2, "this belongs before launch"},
        ErrorCase{"launch\nframes many\n", 2, "N is a whole number, not 'many'"},
        ErrorCase{"launch\nwait -1\n", 2, "SECONDS is 0 or more"},
        ErrorCase{"fps 0\n", 1, "fps is from 1 to 1000"},
        ErrorCase{"launch\nkey Hyper\n", 2, "no key 'Hyper'"},
        ErrorCase{"host platform phone\n", 1, "platform is desktop or android, not 'phone'"},
        ErrorCase{"host colour red\n", 1, "no host setting 'colour'"},
        ErrorCase{"launch\nhost platform android\n", 2, "host platform belongs before launch"},
        ErrorCase{"launch\nexpect value TestPanel.count 3\n", 2,
                  "2 TestPanel components match (on Panel, Other); pick one with TestPanel{FIELD=VALUE}"},
        ErrorCase{"launch\nexpect value TestMissing.count 3\n", 2, "no component class 'TestMissing'"},
        ErrorCase{"launch\nexpect value TestPanel{count=99}.count 3\n", 2, "no TestPanel{count=99} (the 2 TestPanel components have count=3; count=7)"},
        ErrorCase{"launch\nexpect value TestPanel{kind=DELTA}.count 3\n", 2, "'DELTA' is not a TestKind (ALPHA, BETA, GAMMA)"},
        ErrorCase{"launch\nexpect value TestPanel{colour=1}.count 3\n", 2, "'TestPanel' has no field 'colour'"},
        ErrorCase{"launch\nexpect value TestPanel{count=3}.missing 1\n", 2, "has no field 'missing'"},
        ErrorCase{"launch\nexpect value TestPanel{count=3}.flag yes\n", 2, "'yes' is not true or false"},
        ErrorCase{"launch\nexpect value TestPanel{count=3}.count 3 0.5\n", 2, "a tolerance is written ~TOL"},
        ErrorCase{"launch\nexpect active TestPanel{count=3}/Nobody true\n", 2, "has no child 'Nobody' (its children: Child, Switch)"},
        ErrorCase{"launch\nexpect active TestPanel{count=3}.count true\n", 2, "ends at a 3 value, not at an object"},
        ErrorCase{"launch\nexpect active @Nobody true\n", 2, "no object named 'Nobody'"},
        ErrorCase{"launch\nexpect value TestPanel{count=3}.items.x 1\n", 2, "it has no field 'x'"},
        ErrorCase{"launch\nexpect value TestPanel{count=3}.count[0] 1\n", 2, "is not a list"},
        ErrorCase{"launch\nexpect active TestPanel{count=3.x true\n", 2, "{ without }"},
        ErrorCase{"launch\nexpect prefs k maybe\n", 2, "takes a whole number, a \"quoted\" text or absent, not 'maybe'"},
        ErrorCase{"launch\ncall TestPanel{count=3}.add\n", 2, "needs an argument (a whole number)"},
        ErrorCase{"launch\ncall TestPanel{count=3}.add x\n", 2, "the argument is a whole number, not 'x'"},
        ErrorCase{"launch\ncall TestPanel{count=3}.bump 1\n", 2, "takes no argument"},
        ErrorCase{"launch\ncall TestPanel{count=3}.fly\n", 2, "'TestPanel' has no operation 'fly'"},
        ErrorCase{"launch\ncall @Caption.fly\n", 2, "'Caption' has no operation 'fly' (it has none)"},
        ErrorCase{"launch\nclick TestPanel{count=3}.caption\n", 2, "'Caption' has no Button"},
        ErrorCase{"launch\ntoggle @Caption true\n", 2, "'Caption' has no Toggle"},
        ErrorCase{"launch\nexpect text TestPanel{count=3}.target x\n", 2, "'Child' has no Text"},
        ErrorCase{"launch\nexpect text TestPanel{count=3}.count x\n", 2, "not at an object"},
        ErrorCase{"launch\nset TestPanel{count=3}.offset 1\n", 2, "set writes bool, int, float, string and enumeration fields only"},
        ErrorCase{"launch\ndump everything\n", 2, "dump prefs, dump log or dump scene"}));

// A plain TEST may share this suite name, because the parameterised cases are registered as
// Cases/ScriptErrors.
TEST(ScriptErrors, AScriptThatCannotBeReadIsAnErrorNamingTheFile) {
  ScriptFile file;
  std::string why;
  EXPECT_FALSE(loadScriptFile("/nonexistent/x.bds", file, why));
  // The message has the path but no line number, since no line was ever read.
  EXPECT_EQ(why, "/nonexistent/x.bds: cannot read the script");
}

TEST(ScriptGameFailure, ASceneThatDoesNotLoadEndsTheRunWithExitOneNamingFileAndPlace) {
  // Only the second scene is broken, so the launch succeeds. goSecond merely asks for the change;
  // the scene is loaded in the frame that follows, and so the error carries the number of the
  // "frames 1" command. The script itself is correct, which is why the exit is 1 and not 2.
  ScriptWorld w(kFirstScene, R"({"objects": [{"name": "Marker", "components": {"TestNope": {}}}]})");
  auto r = w.run(lines({"launch", "call TestPanel{count=3}.goSecond", "frames 1", "expect scene second"}));
  EXPECT_EQ(r.out, "ERROR t.bds:3: scenes/second.json: Marker: no component class 'TestNope'\n");
  EXPECT_EQ(r.exit, 1);
}

TEST(ScriptGameFailure, AFirstSceneThatDoesNotLoadFailsTheLaunchLine) {
  // The first scene is loaded by launch itself, with no frame run, so the error falls on that
  // command.
  ScriptWorld w(R"({"objects": [{"name": "Broken", "colour": 1}]})");
  auto r = w.run(lines({"prefs-int a 1", "launch"}));
  EXPECT_EQ(r.out, "ERROR t.bds:2: scenes/first.json: Broken: unknown key 'colour'\n");
  EXPECT_EQ(r.exit, 1);
}

// --- time

TEST(ScriptTime, WaitRoundsUpToWholeFramesOfTheCurrentStep) {
  ScriptWorld w;
  // At the starting rate of 60 frames a second, 0.1 s is 6 frames and takes updates from 1 to 7;
  // 0.11 s is 6.6, rounded up to 7, giving 14. At 30 a second 0.1 s is 3 frames, giving 17, and 0
  // s runs none. A tiny floating-point excess in 0.1 must not round up to a further frame.
  auto r = w.run(lines({"launch",
                        "frames 1", "expect value TestPanel{count=3}.updates 1",
                        "wait 0.1", "expect value TestPanel{count=3}.updates 7",
                        "wait 0.11", "expect value TestPanel{count=3}.updates 14",
                        "fps 30",
                        "wait 0.1", "expect value TestPanel{count=3}.updates 17",
                        "wait 0", "expect value TestPanel{count=3}.updates 17"}));
  EXPECT_EQ(r.out, "5 passed, 0 failed\n");
}

TEST(ScriptTime, UntilSceneRunsFramesUntilTheSceneIsLoaded) {
  std::string first = kFirstScene;
  // The 11 is the length of the text searched for, comma included, and the two must change
  // together. If the default scene no longer held that text, find would return npos and replace
  // would throw.
  first.replace(first.find("\"count\": 3,"), 11, "\"count\": 3, \"loadAfter\": 0.5,");
  ScriptWorld w(first);
  // The change comes after 0.5 s, so the limit of 0.25 s runs out first; that counts as a failed
  // check and the script goes on. The wait of 1 s then succeeds and stops before the new panel has
  // had an update. The last until-scene is already fulfilled and runs no frame, so updates stays
  // 0. An until that succeeds adds nothing to the tally: the four passes are the expect commands.
  auto r = w.run(lines({"launch", "until-scene second 0.25", "expect scene first", "until-scene second 1",
                        "expect scene second", "expect value TestPanel.updates 0", "until-scene second",
                        "expect value TestPanel.updates 0"}));
  EXPECT_EQ(r.out, "FAIL t.bds:2: until-scene second 0.25 (got \"first\")\n4 passed, 1 failed\n");
}

TEST(ScriptTime, KeyGoesDownForExactlyTheNextFrame) {
  ScriptWorld w;
  // key runs a frame of its own, so updates is 1 straight after it. The three further frames leave
  // keyFrames at 1, which shows that the key was up again; a second key command brings it to 2.
  auto r = w.run(lines({"launch", "key U", "expect value TestPanel{count=3}.keyFrames 1",
                        "expect value TestPanel{count=3}.updates 1", "frames 3",
                        "expect value TestPanel{count=3}.keyFrames 1", "key U",
                        "expect value TestPanel{count=3}.keyFrames 2"}));
  EXPECT_EQ(r.out, "4 passed, 0 failed\n");
}

TEST(ScriptTime, UntilActiveAndUntilLogWaitForTheGame) {
  ScriptWorld w;
  // The first wait uses up its 0.1 s, 6 frames, and fails. After showChild the same wait is
  // fulfilled at once, so updates is still 6. The log wait likewise fails before the message is
  // sent and succeeds after it, by running the frames that deliver it.
  auto r = w.run(lines({"launch", "until-active TestPanel{count=3}.target true 0.1", "call TestPanel{count=3}.showChild",
                        "until-active TestPanel{count=3}.target true 0.1", "expect value TestPanel{count=3}.updates 6",
                        "until-log \"receiver budan 7\" 0.5", "host-send budan 7", "until-log \"receiver budan 7\" 0.5"}));
  EXPECT_EQ(r.out, lines({"FAIL t.bds:2: until-active TestPanel{count=3}.target true 0.1 (got false)",
                          "FAIL t.bds:6: until-log \"receiver budan 7\" 0.5 (got no such line)", "1 passed, 2 failed"}));
}

TEST(ScriptTime, NoFrameRunsOnceTheGameHasAskedToQuit) {
  ScriptWorld w;
  // After stop, "frames 5" is accepted but runs nothing, so updates stays 0. until-scene must give
  // up as well: no frame can bring the second scene any more, and it reports the one still there.
  auto r = w.run(lines({"launch", "expect quit false", "call TestPanel{count=3}.stop", "expect quit true", "frames 5",
                        "expect value TestPanel{count=3}.updates 0", "until-scene second 1", "expect scene first"}));
  EXPECT_EQ(r.out, "FAIL t.bds:7: until-scene second 1 (got \"first\")\n4 passed, 1 failed\n");
  EXPECT_TRUE(w.app().quitted());
}

// --- pointer, trigger and calls

TEST(ScriptActions, ClickRunsTheClickListOnlyOfAnActiveButton) {
  ScriptWorld w;
  // The refused click leaves count at 3. Once the child is shown, two clicks raise it to 5, as
  // target and items[0] are the same object. From the first of them on, the condition count=3
  // would find no panel, so the script changes to kind=BETA.
  auto r = w.run(lines({"launch", "click TestPanel{count=3}.target", "expect value TestPanel{count=3}.count 3",
                        "call TestPanel{count=3}.showChild", "click TestPanel{count=3}.target",
                        "click TestPanel{kind=BETA}.items[0]", "expect value TestPanel{kind=BETA}.count 5"}));
  EXPECT_EQ(r.out, "FAIL t.bds:2: click TestPanel{count=3}.target (got 'Child' inactive)\n2 passed, 1 failed\n");
}

// A screen of two buttons, one half under a third, and a panel that can open
// over all of them: taps land where the window's pointer would.
const char* kTapScene = R"({"objects": [
  {"name": "Counter", "components": {"TestPanel": {"count": 0}}},
  {"name": "Opener", "components": {"TestPanel": {"count": -1, "target": "Canvas/Dialog"}}},
  {"name": "Canvas", "components": {"RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
   "children": [
     {"name": "Left", "components": {"RectTransform": {"anchoredPosition": [-300, 0], "sizeDelta": [200, 100]},
        "Image": {}, "Button": {"onClick": [{"target": "Counter", "call": "TestPanel.add", "arg": 1}]}}},
     {"name": "Right", "components": {"RectTransform": {"anchoredPosition": [300, 0], "sizeDelta": [200, 100]},
        "Image": {}, "Button": {"onClick": [{"target": "Counter", "call": "TestPanel.add", "arg": 10}]}}},
     {"name": "Cover", "components": {"RectTransform": {"anchoredPosition": [300, 20], "sizeDelta": [100, 100]},
        "Image": {}, "Button": {"onClick": [{"target": "Counter", "call": "TestPanel.add", "arg": 100}]}}},
     {"name": "Dialog", "active": false, "components": {"RectTransform": {"sizeDelta": [400, 300]}, "Image": {},
        "UiPanel": {"first": "./Ok"}},
      "children": [
        {"name": "Ok", "components": {"RectTransform": {"anchoredPosition": [0, -80], "sizeDelta": [120, 60]},
           "Image": {}, "Button": {"onClick": [{"target": "Counter", "call": "TestPanel.add", "arg": 1000}]}}}
      ]}
   ]}
]})";

TEST(ScriptActions, TapPressesAtTheWidgetsCentreAndFailsNamingWhatLiesOverIt) {
  ScriptWorld w(kTapScene);
  // The canvas centre is at 640,360 and scene y points up, so Right is centred at 940,360 and
  // reaches from 310 to 410 in y, while Cover is centred at 940,340 and reaches from 290 to 390. A
  // press at 330 hits Cover and adds 100; one at 395 has passed its edge and adds Right's 10. The
  // running count is 1, 2, 102, 112. The failed tap on Right presses nothing, not even Cover, so
  // count is still 1 after it.
  auto r = w.run(lines({"launch", "tap @Left", "expect value @Counter.count 1",
                        // Right's centre lies under Cover: the press is Cover's, and the tap fails.
                        "tap @Right", "expect value @Counter.count 1",
                        // At 1280x720 the canvas is the reference, y down in pixels: Left's
                        // centre, then Cover's lower half over Right, then Right below Cover.
                        "tap-at 340 360", "expect value @Counter.count 2",
                        "tap-at 940 330", "expect value @Counter.count 102",
                        "tap-at 940 395", "expect value @Counter.count 112",
                        "tap @Dialog/Ok"}));
  EXPECT_EQ(r.out,
            "FAIL t.bds:4: tap @Right (got 'Canvas/Cover' lies over 'Canvas/Right' and takes the press)\n"
            "FAIL t.bds:12: tap @Dialog/Ok (got 'Dialog/Ok' inactive)\n"
            "5 passed, 2 failed\n");
}

TEST(ScriptActions, AnOpenPanelTakesEveryTapAndTheFocusAndGivesTheFocusBack) {
  ScriptWorld w(kTapScene);
  // The dialog is 400 wide around x 640, from 440 to 840, yet the tap at 340 does not reach Left:
  // an open panel blocks presses outside its own rectangle too. The Left key cannot move the focus
  // out either, and Enter presses Ok for 1000. Once the panel is closed the focus is back on
  // Right, where it was before, not on Left where it began, so the pad adds 10. The focus moves in
  // the frame after showing or hiding, hence each "frames 1".
  auto r = w.run(lines({"launch", "frames 1", "expect focus @Left", "key Right", "expect focus @Right",
                        "call @Opener.TestPanel.showChild", "frames 1", "expect focus @Dialog/Ok",
                        "tap @Left", "tap-at 340 360", "key Left", "expect focus @Dialog/Ok",
                        "expect value @Counter.count 0", "key Enter", "expect value @Counter.count 1000",
                        "call @Opener.TestPanel.hideChild", "frames 1", "expect focus @Right", "pad a",
                        "expect value @Counter.count 1010"}));
  // tap names a widget, so not reaching it is a failed check. tap-at names only a place, and the
  // blocked one above fails nothing.
  EXPECT_EQ(r.out,
            "FAIL t.bds:9: tap @Left (got 'Canvas/Dialog' lies over 'Canvas/Left' and takes the press)\n"
            "8 passed, 1 failed\n");
}

TEST(ScriptActions, PressAndReleaseReachTheObjectsComponents) {
  ScriptWorld w;
  // Both commands take effect at once, with no frame run between them and the checks.
  auto r = w.run(lines({"launch", "press @Gate", "expect value @Gate.downs 1", "expect value @Gate.ups 0",
                        "release @Gate", "expect value @Gate.ups 1", "press @Closed"}));
  EXPECT_EQ(r.out, "FAIL t.bds:7: press @Closed (got 'Closed' inactive)\n3 passed, 1 failed\n");
}

TEST(ScriptActions, ToggleSetsTheToggleAndRunsItsBindingWhenItChanges) {
  ScriptWorld w;
  // The switch's binding adds 10, from 3 to 13, so the panel has to be found by kind afterwards.
  // Setting true a second time is no change, and the binding does not run again.
  auto r = w.run(lines({"launch", "toggle TestPanel{count=3}/Switch true", "expect value @Switch.isOn true",
                        "expect value TestPanel{kind=BETA}.count 13", "toggle TestPanel{kind=BETA}/Switch true",
                        "expect value TestPanel{kind=BETA}.count 13"}));
  EXPECT_EQ(r.out, "3 passed, 0 failed\n");
}

TEST(ScriptActions, EnterAndLeaveTouchWithATaggedObjectOrAProbe) {
  ScriptWorld w;
  // The second word is a tag. Sign is worn by Caption, so Caption itself is the one that enters;
  // for Player a probe is made, named after the tag. The two entries and one exit are counted on
  // Gate, and the refused entry leaves Closed at 0.
  auto r = w.run(lines({"launch", "enter @Gate Player", "expect value @Gate.lastTag Player",
                        "expect value @Gate.lastOther \"probe Player\"", "enter @Gate Sign",
                        "expect value @Gate.lastOther Caption", "leave @Gate Sign", "expect value @Gate.exits 1",
                        "expect value @Gate.enters 2", "enter @Closed Player", "expect value @Closed.enters 0"}));
  EXPECT_EQ(r.out, "FAIL t.bds:10: enter @Closed Player (got 'Closed' inactive)\n6 passed, 1 failed\n");
  // The stand-in stays out of the game's way.
  EXPECT_EQ(w.app().engine().find("probe Player"), nullptr);
}

TEST(ScriptActions, CallConvertsTheArgumentToWhatTheOperationTakes) {
  ScriptWorld w;
  // Each operation gets its own kind of argument: add a whole number, scale a factor that takes
  // speed from 1.5 to 3, rename a text with a space. Adding 5 makes count 8, which is why the next
  // conditions ask for 8. Calling click directly runs the button's list and gives 9 although Child
  // is inactive, unlike the click command, which refuses an inactive button.
  auto r = w.run(lines({"launch", "call TestPanel{count=3}.add 5", "call TestPanel{count=8}.scale 2",
                        "call TestPanel{count=8}.rename \"a b\"", "expect value TestPanel{kind=BETA}.count 8",
                        "expect value TestPanel{kind=BETA}.speed 3", "expect value TestPanel{kind=BETA}.label \"a b\"",
                        "call @Panel/Child.click", "expect value TestPanel{kind=BETA}.count 9"}));
  EXPECT_EQ(r.out, "4 passed, 0 failed\n");
}

TEST(ScriptActions, SetWritesAFieldAsScriptsWriteValues) {
  ScriptWorld w;
  // The condition has to follow the write: once kind is GAMMA, the panel is found by the new
  // value. An enumeration is written by name, as in a check.
  auto r = w.run(lines({"launch", "set TestPanel{count=3}.kind GAMMA", "set TestPanel{kind=GAMMA}.speed 0.25",
                        "set TestPanel{kind=GAMMA}.flag false", "expect value TestPanel{kind=GAMMA}.speed 0.25",
                        "expect value TestPanel{kind=GAMMA}.flag false"}));
  EXPECT_EQ(r.out, "2 passed, 0 failed\n");
}

TEST(ScriptActions, HostMessagesReachTheBridgeObjectAtTheNextFrame) {
  ScriptWorld w;
  // host-send only queues the message, so the log lacks it until a frame has run. The last check
  // fails on purpose, to show that an empty log is reported in words of its own and not as a line
  // that was not found.
  auto r = w.run(lines({"launch", "host-send RewardSuccess", "expect no-log \"receiver RewardSuccess\"", "frames 1",
                        "expect log \"receiver RewardSuccess\"", "host-send budan 12", "frames 1",
                        "expect log \"receiver budan 12\"", "log-clear", "expect no-log \"receiver budan 12\"",
                        "expect log \"receiver budan 12\""}));
  EXPECT_EQ(r.out, "FAIL t.bds:11: expect log \"receiver budan 12\" (got an empty log)\n4 passed, 1 failed\n");
}

// --- checks

TEST(ScriptChecks, PrefsCompareIntsAsReadsGiveThemQuotedTextsAndAbsence) {
  ScriptWorld w;
  // None of this needs a launch. A missing key passes both as 0 and as absent, since a
  // whole-number read gives 0 for it. A key that exists must match in kind too: the number 5 is
  // not the text "5", and a text key does not pass as 0. Five checks pass before the seven meant
  // to fail, and the last one passes because of the wipe.
  auto r = w.run(lines({"prefs-int n 5", "prefs-str s zh",
                        "expect prefs n 5", "expect prefs missing 0", "expect prefs missing absent",
                        "expect prefs s \"zh\"", "expect prefs-absent missing",
                        "expect prefs n 0", "expect prefs n absent", "expect prefs s \"en\"", "expect prefs s 0",
                        "expect prefs n \"5\"", "expect prefs-absent n", "expect prefs s absent",
                        "prefs-wipe", "expect prefs n absent"}));
  EXPECT_EQ(r.out, lines({"FAIL t.bds:8: expect prefs n 0 (got 5)", "FAIL t.bds:9: expect prefs n absent (got 5)",
                          "FAIL t.bds:10: expect prefs s \"en\" (got \"zh\")",
                          "FAIL t.bds:11: expect prefs s 0 (got \"zh\", a text key)",
                          "FAIL t.bds:12: expect prefs n \"5\" (got 5)", "FAIL t.bds:13: expect prefs-absent n (got 5)",
                          "FAIL t.bds:14: expect prefs s absent (got \"zh\")", "6 passed, 7 failed"}));
}

struct ValueCase {
  // Starts at a component class or at @ and an object name; a slash goes down to a child, a dot to
  // a field or component, and brackets into a list.
  const char* path;
  const char* value;  // as a script writes it
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.path << " " << c.value; }

class ScriptValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ScriptValues, ExpectValueReadsFieldsThroughPaths) {
  ScriptWorld w;
  const ValueCase& c = GetParam();
  // The value goes in as it stands, so a text with spaces must bring its own quotes, and a case
  // may add a tolerance after the number. A fresh world for each case keeps them independent.
  auto r = w.run(std::string("launch\nexpect value ") + c.path + " " + c.value + "\n");
  EXPECT_EQ(r.out, "1 passed, 0 failed\n") << c.path;
}

// Some cases pin less obvious rules. BETA may be written as its number, 1. The value 1.51 passes
// for 1.5 because the difference of 0.01 is within ~0.02, and 3.0004 passes for 3 with no
// tolerance written, so fractions get a small one by default. items holds two entries, and
// items[2] reads as none instead of stopping the run. The component name may be left out, as in
// Switch.isOn beside Switch.Toggle.isOn. Conditions in braces may be quoted texts or several
// joined by commas.
INSTANTIATE_TEST_SUITE_P(
    Paths, ScriptValues,
    ::testing::Values(ValueCase{"TestPanel{count=3}.count", "3"}, ValueCase{"TestPanel{count=3}.speed", "1.5"},
                      ValueCase{"TestPanel{count=3}.speed", "1.51 ~0.02"},
                      ValueCase{"TestPanel{count=3}.flag", "true"},
                      ValueCase{"TestPanel{count=3}.label", "\"hello world\""},
                      ValueCase{"TestPanel{label=\"hello world\"}.count", "3"},
                      ValueCase{"TestPanel{count=3}.kind", "BETA"}, ValueCase{"TestPanel{count=3}.kind", "1"},
                      ValueCase{"TestPanel{kind=ALPHA,count=7}.label", "other"},
                      ValueCase{"TestPanel{count=3}.target", "Child"},
                      ValueCase{"TestPanel{count=3}.target.activeSelf", "false"},
                      ValueCase{"TestPanel{count=3}.caption", "Caption"},
                      ValueCase{"TestPanel{count=3}.caption.text", "\"Score 10\""},
                      ValueCase{"TestPanel{count=3}.items", "\"[Child, Caption]\""},
                      ValueCase{"TestPanel{count=3}.items[1]", "Caption"},
                      ValueCase{"TestPanel{count=3}.items[1].tag", "Sign"},
                      ValueCase{"TestPanel{count=3}.items[2]", "none"},
                      ValueCase{"TestPanel{count=3}.offset", "\"1 2 3\""},
                      ValueCase{"TestPanel{count=3}.offset", "1,2,3.0004"},
                      ValueCase{"TestPanel{count=3}.offset.y", "2"},
                      ValueCase{"TestPanel{count=3}/Switch.isOn", "false"},
                      ValueCase{"TestPanel{count=3}/Switch.Toggle.isOn", "false"},
                      ValueCase{"@Caption.text", "\"Score 10\""}, ValueCase{"@Caption.Text.enabled", "true"},
                      ValueCase{"@Panel/Child", "Child"}, ValueCase{"@Closed.activeSelf", "false"},
                      ValueCase{"\"@Panel\".name", "Panel"}));

TEST(ScriptChecks, FailedValueChecksShowTheValueAsScriptsWriteIt) {
  ScriptWorld w;
  // The found value is shown in the form a script would use: an enumeration by name, a text in
  // quotes, a vector as three numbers and a reference as the object's name. An index past the end
  // also tells how long the list is, so a wrong index can be told from an empty entry.
  auto r = w.run(lines({"launch", "expect value TestPanel{count=3}.speed 2", "expect value TestPanel{count=3}.kind GAMMA",
                        "expect value TestPanel{count=3}.label x", "expect value TestPanel{count=3}.offset \"1 2 4\"",
                        "expect value TestPanel{count=3}.items[7] Child", "expect value TestPanel{count=3}.target none"}));
  EXPECT_EQ(r.out, lines({"FAIL t.bds:2: expect value TestPanel{count=3}.speed 2 (got 1.5)",
                          "FAIL t.bds:3: expect value TestPanel{count=3}.kind GAMMA (got BETA)",
                          "FAIL t.bds:4: expect value TestPanel{count=3}.label x (got \"hello world\")",
                          "FAIL t.bds:5: expect value TestPanel{count=3}.offset \"1 2 4\" (got 1 2 3)",
                          "FAIL t.bds:6: expect value TestPanel{count=3}.items[7] Child (got none (TestPanel{count=3}.items has 2 entries))",
                          "FAIL t.bds:7: expect value TestPanel{count=3}.target none (got Child)", "0 passed, 6 failed"}));
}

TEST(ScriptChecks, ActiveAndTextFollowTheObjectAPathEndsAt) {
  ScriptWorld w;
  // The paths end at a component, at a field that refers to an object and at an object's name;
  // each leads to the object whose state or text is read. A text must match as a whole, so "Score"
  // fails against "Score 10".
  auto r = w.run(lines({"launch", "expect active TestPanel{count=3} true", "expect active TestPanel{count=3}.target false",
                        "expect active @Closed false", "expect text TestPanel{count=3}.caption \"Score 10\"",
                        "expect text @Caption \"Score 10\"", "expect text TestPanel{count=3}.items[1] \"Score\"",
                        "expect active TestPanel{count=3}.target true"}));
  EXPECT_EQ(r.out, lines({"FAIL t.bds:7: expect text TestPanel{count=3}.items[1] \"Score\" (got \"Score 10\")",
                          "FAIL t.bds:8: expect active TestPanel{count=3}.target true (got false)", "5 passed, 2 failed"}));
}

TEST(ScriptChecks, TimescaleVolumeAndLog) {
  ScriptWorld w;
  // The log is cleared after launch: this little build has no "health" scene for the launch hook.
  auto r = w.run(lines({"launch", "log-clear", "expect timescale 1", "expect volume 1", "expect timescale 0.5 ~0.6",
                        "expect timescale 0", "host-send budan 3", "frames 1", "expect log-contains \"budan 3\"",
                        "expect log \"budan 3\""}));
  // A timescale of 1 passes for 0.5 because the difference of 0.5 is within ~0.6. log-contains
  // accepts a part of a line, whereas log wants the whole line, "receiver budan 3", and shows the
  // last one when it finds none.
  EXPECT_EQ(r.out, lines({"FAIL t.bds:6: expect timescale 0 (got 1)",
                          "FAIL t.bds:10: expect log \"budan 3\" (got no such line; last: \"receiver budan 3\")",
                          "4 passed, 2 failed"}));
}

TEST(ScriptChecks, HostCallsAreThoseOfTheSimulatedPhoneSinceTheLastClear) {
  ScriptWorld w;
  // The host commands must come before launch. The phone's answer, oppo, ends up in the panel's
  // label, and the question is recorded as a call. log-clear forgets the recorded calls together
  // with the log, so the same check passes before it and fails after it.
  auto r = w.run(lines({"host platform android", "host channel oppo", "launch", "call TestPanel{count=3}.askChannel",
                        "expect value TestPanel{count=3}.label oppo", "expect host-call getChannel",
                        "expect host-call openVideo", "log-clear", "expect host-call getChannel"}));
  EXPECT_EQ(r.out, lines({"FAIL t.bds:7: expect host-call openVideo (got calls: getChannel)",
                          "FAIL t.bds:9: expect host-call getChannel (got no host calls)", "2 passed, 2 failed"}));
  // The same world runs a second script. This one does not name a platform, so it runs on the
  // desktop, where there is no simulated phone to record calls and the message says so.
  auto d = w.run(lines({"launch", "expect host-call getChannel"}));
  EXPECT_EQ(d.out, "FAIL t.bds:2: expect host-call getChannel (got no host calls: the host is the desktop)\n0 passed, 1 failed\n");
}

// --- dumps

TEST(ScriptDumps, PrefsOnePerKeySortedWithQuotedKeysAndTexts) {
  ScriptWorld w;
  auto r = w.run(lines({"prefs-int b 2", R"(prefs-str a "x \"y\" \\ z")", "prefs-int \"k k\" -1", "dump prefs"}));
  EXPECT_EQ(r.out, lines({R"("a" "x \"y\" \\ z")", R"("b" 2)", R"("k k" -1)", "0 passed, 0 failed"}));
}

TEST(ScriptDumps, SceneShowsTheTreeWithFieldsAndLogShowsTheLines) {
  ScriptWorld w;
  auto r = w.run(lines({"launch", "host-send budan 1", "frames 1", "dump log", "dump scene", "echo done \"and dusted\""}));
  // Only parts of the output are compared here. This part spans the end of one dump and the start
  // of the next, which pins that they appear in script order with nothing between them.
  EXPECT_THAT(r.out, HasSubstr("receiver budan 1\nscene \"first\"\n\"NativeBridge\"\n  TestReceiver\n\"Panel\"\n"));
  // References are shown by name and not unfolded, so objects that refer to each other cannot make
  // the dump run on without end.
  EXPECT_THAT(r.out, HasSubstr("  TestPanel count=3 speed=1.5 flag=true label=\"hello world\" kind=BETA target=Child "
                               "caption=Caption items=[Child, Caption] offset=1 2 3"));
  // Each level of the tree adds two spaces, so a component of a child stands at four. onClick
  // appears as the number of its entries, and an inactive object is listed all the same.
  EXPECT_THAT(r.out, HasSubstr("\n  \"Child\" (inactive)\n    Button onClick=1 interactable=true pressed=false focusable=true takesFocus=false key=\"\"\n"));
  EXPECT_THAT(r.out, HasSubstr("\"Caption\" tag=\"Sign\"\n"));
  // echo joins its words with single spaces and drops the quotes.
  EXPECT_THAT(r.out, HasSubstr("\ndone and dusted\n0 passed, 0 failed\n"));
}

}  // namespace
}  // namespace bd::test
