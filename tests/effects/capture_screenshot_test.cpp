#include "effects/capture_screenshot.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engine.h"
#include "platform/screen_capture.h"
#include "support/test_world.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

class FakeCapture : public ScreenCapture {
 public:
  explicit FakeCapture(fs::path base) : base_(std::move(base)) {}
  std::string baseDir() const override { return base_.string(); }
  bool save(const std::string& path, int scale) override {
    std::ofstream(path) << "png";
    saved.push_back(path);
    scales.push_back(scale);
    return true;
  }
  std::vector<std::string> saved;
  std::vector<int> scales;

 private:
  fs::path base_;
};

class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of this run's own: two checkouts testing at once never share it.
    std::string pattern = (fs::temp_directory_path() / "binday-shots-XXXXXX").string();
    // mkdtemp fills in the X's within the string itself, so the pattern holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base = pattern;
    w.engine().setScreenCapture(&capture);
  }
  void TearDown() override { fs::remove_all(base); }
  void load(const std::string& fields) {
    w.load(R"({"objects":[{"name":"Dev","components":{"CaptureScreenshot":{)" + fields + "}}}]}");
    w.frames(1);
  }
  void pressK() {
    w.engine().input().pressKey(Key::K);
    w.frames(1);
    w.engine().input().releaseKey(Key::K);
  }
  fs::path base;
  // The base folder is still empty when this is built, so tests assign a new FakeCapture once
  // SetUp has run. The engine's pointer stays good, as the object is overwritten in place. The
  // world is declared later and so is destroyed before the capture it points to.
  FakeCapture capture{base};
  test::TestWorld w;
};

// Just the last extension is dropped, giving "shot.v1". Number 0 is free, 1 is taken by the older
// file, so the second shot gets 2 and the next number is 3.
TEST_F(Screenshots, NeverOverwriteAnEarlierShot) {
  capture = FakeCapture(base);
  load(R"("fileName":"shot.v1.jpg","quality":"HIGH")");
  const fs::path folder = base / "Assets/Screenshots";
  EXPECT_TRUE(fs::is_directory(folder));
  std::ofstream(folder / "shot.v1-1.png") << "older";
  pressK();
  pressK();
  ASSERT_EQ(capture.saved.size(), 2u);
  EXPECT_EQ(fs::path(capture.saved[0]), folder / "shot.v1-0.png");
  EXPECT_EQ(fs::path(capture.saved[1]), folder / "shot.v1-2.png");
  EXPECT_EQ(capture.scales, (std::vector<int>{4, 4}));
  std::ifstream older(folder / "shot.v1-1.png");
  std::string text;
  older >> text;
  EXPECT_EQ(text, "older");
  EXPECT_EQ(w.component<CaptureScreenshot>("Dev")->nextFileNo(), 3);
}

TEST_F(Screenshots, FoldersFromSceneDataStayInsideTheDataFolder) {
  capture = FakeCapture(base);
  struct Case {
    const char* path;
    const char* folder;
  };
  for (Case c : {Case{"", "Assets/Screenshots"}, Case{"Shots/dev", "Shots/dev"}, Case{"../outside", "Assets/Screenshots"},
                 Case{"/tmp/elsewhere", "Assets/Screenshots"}, Case{"a/../../b", "Assets/Screenshots"}}) {
    // Several cases end in the same default folder; without a fresh start the later ones would
    // find evil-0.png there and save under a higher number.
    fs::remove_all(base);
    test::TestWorld world;
    world.engine().setScreenCapture(&capture);
    world.load(std::string(R"({"objects":[{"name":"Dev","components":{"CaptureScreenshot":{"path":")") + c.path +
               R"(","fileName":"../../evil"}}}]})");
    world.frames(1);
    capture.saved.clear();
    world.engine().input().pressKey(Key::K);
    world.frames(1);
    ASSERT_EQ(capture.saved.size(), 1u) << c.path;
    EXPECT_EQ(fs::path(capture.saved[0]), base / c.folder / "evil-0.png") << c.path;
  }
}

TEST(ScreenshotsHeadless, SayWhyNothingWasSaved) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Dev","components":{"CaptureScreenshot":{}}}]})");
  w.frames(1);
  w.engine().input().pressKey(Key::K);
  w.frames(1);
  EXPECT_TRUE(w.logged("Screenshot not saved: there is no screen to capture (headless)"));
}

TEST(ScreenshotQualityFactor, OneToFive) {
  EXPECT_EQ(CaptureScreenshot::sizeFactor(ScreenshotQuality::LOW), 1);
  EXPECT_EQ(CaptureScreenshot::sizeFactor(ScreenshotQuality::FANTASTIC), 5);
}

}  // namespace
}  // namespace bd
