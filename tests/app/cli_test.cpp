// The command line: what each flag sets, and the faults that name the flag.
#include "app/cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bd {
namespace {

using ::testing::HasSubstr;

// The list holds only what follows the program's name: its first item is already read as an
// argument.
CliParse parse(std::vector<std::string> args) { return parseCommandLine(args); }

// Values come both as the next argument and after an equals sign, mixed in one line. Each flag
// must therefore take exactly its own items: if --data-dir left "/d" behind, the parser would meet
// it as a stray argument.
TEST(CommandLine, ReadsEveryFlagInBothSpellings) {
  CliParse p = parse({"--headless", "--data-dir", "/d", "--seed=42", "--dev", "--quiet", "--frames", "600", "--level=3",
                      "--windowed", "--resolution", "1280x720", "--assets", "/a"});
  // Stops the test on a fault, since the options mean little once the line was refused.
  ASSERT_EQ(p.error, "");
  const CliOptions& o = p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.dev);
  EXPECT_TRUE(o.quiet);
  EXPECT_EQ(o.frames, 600);
  EXPECT_EQ(o.level, 3);
  EXPECT_EQ(o.windowMode, WindowMode::Windowed);
  // The outer parentheses keep the comma in std::pair<int, int> from splitting the macro's
  // arguments.
  EXPECT_EQ(o.resolution, (std::pair<int, int>{1280, 720}));
  EXPECT_EQ(o.assets, "/a");
}

// An empty line gives the defaults. Then --script alone must switch headless on, though that flag
// is not given.
TEST(CommandLine, DefaultsAndAScriptRunsHeadless) {
  CliParse p = parse({});
  EXPECT_FALSE(p.options.headless);
  EXPECT_EQ(p.options.seed, 1u);
  // Reads as false because no count was given; there is no default number of frames.
  EXPECT_FALSE(p.options.frames);
  EXPECT_EQ(p.options.windowMode, WindowMode::Default);

  p = parse({"--script", "boot.bds"});
  EXPECT_EQ(p.error, "");
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.script, "boot.bds");
}

// Shared by two cases below: --stats without --frames, and --stats with --headless. Both get the
// same full advice.
constexpr const char* kStatsNeedsWindowFrames =
    "--stats: times N frames in the window; give --frames N and leave out --headless and --script";

// Each parameter pairs the arguments with the whole message they must produce.
class BadCommandLines : public ::testing::TestWithParam<std::pair<std::vector<std::string>, const char*>> {};

TEST_P(BadCommandLines, NameTheFlagAndWhatIsWrong) {
  // Compares the full text, not a part of it, so a reworded message in the parser has to be
  // changed here as well.
  EXPECT_EQ(parse(GetParam().first).error, GetParam().second);
}

// The vector type is spelled out because std::pair cannot deduce it from bare braces. Each case
// aims at one fault, so the flags around it are there to satisfy the other rules: "--fixed-step 0"
// comes with --stats and --frames, which leaves only its range to complain about. The numbers sit
// just outside the limits: levels 0 and 9 around 1 to 8, and 8193 past a side of 8192. "-3" after
// --seed shows that a value starting with a dash is still taken as the value, not as an unknown
// option.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLines,
    ::testing::Values(
        std::pair{std::vector<std::string>{"--fly"}, "unknown option --fly"},
        std::pair{std::vector<std::string>{"-x"}, "unknown option -x"},
        std::pair{std::vector<std::string>{"level.bds"}, "unexpected argument 'level.bds'"},
        std::pair{std::vector<std::string>{"--seed"}, "--seed needs a value"},
        std::pair{std::vector<std::string>{"--seed="}, "--seed needs a value"},
        std::pair{std::vector<std::string>{"--seed", "-3"}, "--seed: '-3' is not a whole number of 0 or more"},
        std::pair{std::vector<std::string>{"--seed", "12abc"}, "--seed: '12abc' is not a whole number of 0 or more"},
        std::pair{std::vector<std::string>{"--frames", "x"}, "--frames: 'x' is not a whole number of 0 or more"},
        std::pair{std::vector<std::string>{"--level", "9"}, "--level: '9' is not a level from 1 to 8"},
        std::pair{std::vector<std::string>{"--level", "0"}, "--level: '0' is not a level from 1 to 8"},
        std::pair{std::vector<std::string>{"--resolution", "1280"}, "--resolution: '1280' is not WIDTHxHEIGHT, like 1280x720"},
        std::pair{std::vector<std::string>{"--resolution", "0x720"}, "--resolution: '0x720' is not WIDTHxHEIGHT, like 1280x720"},
        std::pair{std::vector<std::string>{"--resolution", "16384x16384"},
                  "--resolution: '16384x16384' is not a window size up to 8192x8192"},
        std::pair{std::vector<std::string>{"--resolution", "8193x100"},
                  "--resolution: '8193x100' is not a window size up to 8192x8192"},
        std::pair{std::vector<std::string>{"--dev=yes"}, "--dev takes no value"},
        std::pair{std::vector<std::string>{"--fullscreen", "--windowed"}, "--fullscreen and --windowed: choose one"},
        std::pair{std::vector<std::string>{"--script", "a.bds", "--frames", "5"},
                  "--frames: a script decides how many frames run; leave --frames out with --script"},
        std::pair{std::vector<std::string>{"--stats"}, kStatsNeedsWindowFrames},
        std::pair{std::vector<std::string>{"--stats", "--frames", "5", "--headless"}, kStatsNeedsWindowFrames},
        std::pair{std::vector<std::string>{"--stats=1", "--frames", "5"}, "--stats takes no value"},
        std::pair{std::vector<std::string>{"--frames", "5", "--fixed-step", "16"},
                  "--fixed-step: steps the frames that --stats times; give it with --stats"},
        std::pair{std::vector<std::string>{"--stats", "--frames", "5", "--fixed-step", "0"},
                  "--fixed-step: '0' is not whole milliseconds from 1 to 100"},
        std::pair{std::vector<std::string>{"--stats", "--frames", "5", "--leave-out", "ui"},
                  "--leave-out: 'ui' is not one of scene, stretch, interface"},
        std::pair{std::vector<std::string>{"--frames", "5", "--leave-out", "scene"},
                  "--leave-out: leaves a pass out of the frames that --stats times; give it with --stats"},
        std::pair{std::vector<std::string>{"--autoplay", "--script", "a.bds"},
                  "--autoplay: the bot plays on its own; leave out --script (a script turns it on with 'autoplay on')"}));

TEST(CommandLine, AFixedStepMakesTheTimedFramesRepeatable) {
  CliParse p = parse({"--stats", "--frames", "600", "--fixed-step=16"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.fixedStepMs, 16);
  // Without the flag the step stays unset, so a fixed step is never assumed for timed frames.
  EXPECT_FALSE(parse({"--stats", "--frames", "600"}).options.fixedStepMs);
  EXPECT_EQ(parse({"--stats", "--frames", "1200", "--leave-out", "stretch"}).options.leaveOut, "stretch");
}

// The bot implies headless, but not the other way round: the last check makes sure --headless
// alone does not start it.
TEST(CommandLine, TheBotPlaysHeadless) {
  CliParse p = parse({"--autoplay", "--level", "4"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.autoplay);
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.level, 4);
  EXPECT_FALSE(parse({"--headless"}).options.autoplay);
}

// Here --frames comes before --stats, the reverse of the fixed-step test, so the rule that ties
// them together must hold in either order.
TEST(CommandLine, StatsTimeTheFramesOfALevel) {
  CliParse p = parse({"--frames", "600", "--stats", "--level", "3"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.stats);
  EXPECT_EQ(p.options.frames, 600);
  EXPECT_EQ(p.options.level, 3);
  EXPECT_FALSE(parse({"--frames", "600"}).options.stats);
}

TEST(CommandLine, UsageNamesEveryFlag) {
  std::string usage = usageText("build/binday");
  // rfind with a start of 0 can match only at the very beginning, which makes this a starts-with
  // check. The program's name has to appear just as it was passed in.
  EXPECT_EQ(usage.rfind("usage: build/binday ", 0), 0u);
  for (const char* flag : {"--headless", "--script", "--data-dir", "--seed", "--dev", "--quiet", "--frames", "--level",
                           "--fullscreen", "--windowed", "--resolution", "--assets", "--help", "--version", "--stats",
                           "--autoplay"}) {
    // The matcher prints the whole usage text when a flag is missing from it.
    EXPECT_THAT(usage, HasSubstr(flag));
  }
}

}  // namespace
}  // namespace bd
