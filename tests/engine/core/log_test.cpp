// The developer log: what reaches its file, what is kept for checks, and
// that a link planted at its name is never written through.
#include "platform/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bd {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory of its own and removes it afterwards, so no log is left over
// from one test to the next.
class DevLogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "binday-log-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real directory name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "binday.log").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string fileText(const fs::path& p) const {
    // Binary mode keeps the bytes as they are, which the escape checks depend on.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(DevLogFileTest, ControlBytesReachTheFileEscapedAndEachLineStaysOneLine) {
  {
    DevLog log;
    log.setQuiet(true);
    ASSERT_TRUE(log.openFile(path_));
    // Newline, escape, carriage return and delete each become \x and two hex digits. The backslash
    // of the next line is doubled, so typed text cannot be mistaken for an escape, while UTF-8
    // text passes unchanged.
    log.write("budan\n7\x1b[2J\r\x7f");
    log.write("a\\b 选关");
  }  // closing the log writes what its buffer holds
  EXPECT_EQ(fileText(path_), "budan\\x0a7\\x1b[2J\\x0d\\x7f\na\\\\b 选关\n");
}

TEST_F(DevLogFileTest, WhatIsWrittenIsInTheFileAfterAFlush) {
  DevLog log;
  log.setQuiet(true);
  ASSERT_TRUE(log.openFile(path_));
  log.write("one");
  log.write("two");
  // The log is still open when the file is read, so flush has to have written both lines.
  log.flush();
  EXPECT_EQ(fileText(path_), "one\ntwo\n");
}

TEST_F(DevLogFileTest, ALinkPlantedAtTheLogNameIsNeverWrittenThrough) {
  const fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "keep me\n";
  fs::create_symlink(victim, path_);
  {
    DevLog log;
    log.setQuiet(true);
    // Opening fails, but the log still keeps its lines in memory.
    EXPECT_FALSE(log.openFile(path_));
    log.write("a line that must not reach the victim");
    EXPECT_TRUE(log.contains("a line that must not reach the victim"));
  }
  EXPECT_EQ(fileText(victim), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(path_));
}

TEST(DevLogMemoryTest, AnEndlessRunKeepsOnlyTheNewestLines) {
  DevLog log;
  log.setQuiet(true);
  const std::string line(100, 'x');
  // Enough lines to fill the limit four times over. The bounds below accept between half and twice
  // the limit's worth of lines, which leaves room for how and when old ones are dropped.
  const size_t many = 4 * DevLog::kMaxKeptBytes / line.size();
  for (size_t n = 0; n < many; ++n) log.write(line);
  log.write("newest");
  const auto kept = log.lines();
  EXPECT_LT(kept.size(), many / 2);
  EXPECT_GT(kept.size(), DevLog::kMaxKeptBytes / line.size() / 2);
  EXPECT_EQ(kept.back(), "newest");
  EXPECT_TRUE(log.contains("newest"));
  log.clear();
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace bd
