#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/data_dir.h"
#include "platform/desktop.h"
#include "platform/log.h"

namespace bd {
namespace {

using ::testing::HasSubstr;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct DesktopTest : ::testing::Test {
  TempDir dir;
  DevLog log;
  std::string folder = dir.path() + "/config/binday";
  Desktop desktop{folder, &log};
  DesktopTest() { log.setQuiet(true); }
};

TEST_F(DesktopTest, WhatThePlayerChangesIsThereAtTheNextStart) {
  desktop.load();
  EXPECT_EQ(desktop.current(), DesktopSettings{});
  desktop.change([](DesktopSettings& s) {
    s.fullscreen = true;
    s.windowSize = {1600, 900};
    s.display = 1;
    s.quality = RenderQuality::Medium;
    s.outputVolume = 0.25f;
  });
  EXPECT_EQ(desktop.bind(Key::Up, "I"), "");
  EXPECT_FALSE(std::filesystem::exists(desktop.path() + ".tmp"));

  Desktop next(folder, &log);
  next.load();
  EXPECT_EQ(next.saved(), desktop.saved());
  EXPECT_TRUE(next.saved().fullscreen);
  EXPECT_EQ(next.saved().windowSize, glm::ivec2(1600, 900));
  EXPECT_EQ(next.saved().quality, RenderQuality::Medium);
  EXPECT_FLOAT_EQ(next.saved().outputVolume, 0.25f);
  EXPECT_EQ(next.keyboardKeyFor(Key::Up), "I");
  EXPECT_THAT(readFile(desktop.path()), HasSubstr("\"Up\": \"I\""));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(DesktopTest, TheCommandLineChoosesForOneRunAndStaysOutOfTheFile) {
  desktop.load();
  desktop.change([](DesktopSettings& s) { s.quality = RenderQuality::High; });
  desktop.overrideFullscreen(true);
  desktop.overrideQuality(RenderQuality::Low);
  EXPECT_TRUE(desktop.current().fullscreen);
  EXPECT_EQ(desktop.current().quality, RenderQuality::Low);
  // Another setting changed during the run keeps the file's window mode and quality.
  desktop.change([](DesktopSettings& s) { s.outputVolume = 0.5f; });
  Desktop next(folder, &log);
  next.load();
  EXPECT_FALSE(next.saved().fullscreen);
  EXPECT_EQ(next.saved().quality, RenderQuality::High);
  // Changing an overridden setting makes it the player's own.
  desktop.change([](DesktopSettings& s) { s.quality = RenderQuality::Medium; });
  EXPECT_EQ(desktop.current().quality, RenderQuality::Medium);
  next.load();
  EXPECT_EQ(next.saved().quality, RenderQuality::Medium);
}

TEST_F(DesktopTest, ADamagedFileGivesTheDefaultsWithOneLogLine) {
  const std::vector<std::string> damaged{
      "{\"window\": {\"mode\": \"fullscreen\"",                     // cut off
      "[1, 2]",                                                      // not an object
      "{\"quality\": \"ultra\"}",                                    // no such preset
      "{\"window\": {\"width\": 0, \"height\": 720}}",               // no window
      "{\"outputVolume\": 7}",                                       // out of range
      "{\"keys\": {\"Up\": \"Escape\"}}",                            // a fixed key
      "{\"keys\": {\"Up\": \"I\", \"Down\": \"I\"}}",                // one key, two meanings
      "{\"keys\": {\"Up\": 5}}",                                     // not a name
  };
  for (const std::string& text : damaged) {
    std::filesystem::create_directories(folder);
    writeFile(desktop.path(), text);
    log.clear();
    desktop.load();
    EXPECT_EQ(desktop.saved(), DesktopSettings{}) << text;
    ASSERT_EQ(log.lines().size(), 1u) << text;
    EXPECT_THAT(log.lines()[0], HasSubstr(desktop.path() + " is damaged")) << text;
    // Moved aside for the player; the next start reads no damage.
    EXPECT_FALSE(std::filesystem::exists(desktop.path())) << text;
    EXPECT_TRUE(std::filesystem::exists(desktop.path() + ".damaged")) << text;
    desktop.load();
    EXPECT_EQ(log.lines().size(), 1u) << text;
  }
}

TEST_F(DesktopTest, BindingsRefuseFixedKeysAndConflicts) {
  desktop.load();
  EXPECT_THAT(desktop.bind(Key::Up, "Escape"), HasSubstr("keeps its own meaning"));
  EXPECT_THAT(desktop.bind(Key::Up, "K"), HasSubstr("keeps its own meaning"));
  EXPECT_THAT(desktop.bind(Key::Escape, "I"), HasSubstr("keeps its own key"));
  EXPECT_THAT(desktop.bind(Key::Delete, "I"), HasSubstr("keeps its own key"));
  EXPECT_THAT(desktop.bind(Key::Up, "W"), HasSubstr("W already presses W"));
  EXPECT_EQ(desktop.bind(Key::Up, "I"), "");
  EXPECT_THAT(desktop.bind(Key::Down, "I"), HasSubstr("I already presses Up"));
  // The arrow left free by Up can take another game key.
  EXPECT_EQ(desktop.bind(Key::Down, "Up"), "");
  EXPECT_EQ(desktop.keyboardKeyFor(Key::Down), "Up");
  desktop.resetKeys();
  EXPECT_EQ(desktop.keyboardKeyFor(Key::Up), "Up");
  EXPECT_TRUE(desktop.saved().keys.empty());
}

TEST_F(DesktopTest, KeyboardKeysReachTheGameThroughTheBindings) {
  desktop.load();
  Input input;
  ASSERT_EQ(desktop.bind(Key::Up, "I"), "");
  desktop.keyboardDown("I", input);
  EXPECT_TRUE(input.keyDown(Key::Up));
  // The key it was bound under is let go by the same keyboard key even after the bindings change.
  desktop.resetKeys();
  desktop.keyboardUp("I", input);
  EXPECT_FALSE(input.keyHeld(Key::Up));
  input.endFrame();
  ASSERT_EQ(desktop.bind(Key::Up, "I"), "");
  desktop.keyboardDown("Up", input);  // the arrow presses nothing now
  desktop.keyboardDown("J", input);   // nor does a key bound to nothing
  EXPECT_FALSE(input.keyDown(Key::Up));
  desktop.keyboardDown("Escape", input);
  EXPECT_TRUE(input.keyDown(Key::Escape));
  input.endFrame();
  // While the settings screen shows it takes the back key, from the keyboard and the pad ...
  desktop.hold(Desktop::Hold::BackKey);
  desktop.keyboardDown("Escape", input);
  desktop.padDown(Key::Escape, input);
  desktop.keyboardDown("Down", input);
  desktop.padDown(Key::Enter, input);
  EXPECT_FALSE(input.keyDown(Key::Escape));
  EXPECT_TRUE(input.keyDown(Key::Down));
  EXPECT_TRUE(input.keyDown(Key::Enter));
  std::vector<CapturedKey> held = desktop.takeHeld();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].name, "Escape");
  EXPECT_FALSE(held[0].pad);
  EXPECT_TRUE(held[1].pad);
  input.endFrame();
  // ... and every key while it waits for one to bind, even keys that press nothing.
  desktop.hold(Desktop::Hold::EveryKey);
  desktop.keyboardDown("J", input);
  desktop.keyboardDown("Up", input);
  desktop.padDown(Key::Enter, input);
  EXPECT_FALSE(input.keyDown(Key::Up));
  EXPECT_FALSE(input.keyDown(Key::Enter));
  held = desktop.takeHeld();
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].name, "J");
  EXPECT_EQ(held[2].name, "Enter");
  EXPECT_TRUE(held[2].pad);
}

TEST_F(DesktopTest, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  const std::string victim = dir.path() + "/victim";
  writeFile(victim, "keep me\n");
  fs::create_symlink(victim, desktop.path() + ".tmp");
  desktop.load();
  desktop.change([](DesktopSettings& s) { s.outputVolume = 0.5f; });
  EXPECT_EQ(desktop.writeError(), "");
  EXPECT_EQ(readFile(victim), "keep me\n");
  EXPECT_FALSE(fs::is_symlink(desktop.path()));
  EXPECT_THAT(readFile(desktop.path()), HasSubstr("\"outputVolume\": 0.5"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(desktop.path() + ".tmp")));
}

TEST_F(DesktopTest, AFolderThatCannotBeWrittenIsReportedOnceAndPlayGoesOn) {
  std::filesystem::create_directories(dir.path() + "/config");
  writeFile(dir.path() + "/config/binday", "a file where the folder should be");
  desktop.load();
  desktop.change([](DesktopSettings& s) { s.outputVolume = 0.5f; });
  desktop.change([](DesktopSettings& s) { s.outputVolume = 0.4f; });
  EXPECT_FALSE(desktop.writeError().empty());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FLOAT_EQ(desktop.current().outputVolume, 0.4f);
}

TEST(FitWindowToDisplay, AWindowLargerThanTheScreenShrinksToItKeepingItsShape) {
  struct Case {
    glm::ivec2 wanted, usable, fitted;
    bool told;
  };
  const Case cases[] = {
      {{1280, 720}, {1920, 1050}, {1280, 720}, false},   // fits: as asked
      {{1024, 768}, {1024, 768}, {1024, 768}, false},    // exactly the screen
      {{1920, 1080}, {1024, 768}, {1024, 576}, true},    // too wide: the width meets the edge
      {{8192, 8192}, {1024, 768}, {768, 768}, true},     // too tall: the height does
      {{1100, 700}, {1024, 768}, {1024, 651}, true},     // one side over: still in proportion, rounded down
      {{8192, 1}, {1024, 768}, {1024, 1}, true},         // never below a point
      {{3000, 2000}, {0, 0}, {3000, 2000}, false},       // the screen's size unknown
  };
  for (const Case& c : cases) {
    std::string note = "stale";
    const glm::ivec2 got = fitWindowToDisplay(c.wanted, c.usable, &note);
    EXPECT_EQ(got, c.fitted) << c.wanted.x << "x" << c.wanted.y << " on " << c.usable.x << "x" << c.usable.y;
    EXPECT_EQ(!note.empty(), c.told) << note;
  }
  std::string note;
  fitWindowToDisplay({1920, 1080}, {1024, 768}, &note);
  EXPECT_EQ(note, "a 1920x1080 window is larger than the screen (1024x768 usable): it opens at 1024x576");
}

}  // namespace
}  // namespace bd
