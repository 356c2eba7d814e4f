// Splitting script lines into words, and the faults a script's text can have.
#include "app/automation/script.h"

#include <gtest/gtest.h>

namespace bd {
namespace {

struct SplitCase {
  const char* line;
  // Each Word pairs its text with a flag that is true once any part of the word was quoted.
  // Equality covers both, so a case fails on a wrong flag even when the text matches.
  std::vector<Word> words;
};

class SplitWords : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWords, KeepsQuotedSpacesAndUnescapesQuotesAndBackslashes) {
  std::vector<Word> words;
  std::string why;
  ASSERT_TRUE(splitWords(GetParam().line, words, why)) << why;
  EXPECT_EQ(words, GetParam().words) << GetParam().line;
}

// Quotes may open in the middle of a word: ButtonMgr{name="two words"}/img.x stays one word, loses
// its quotes and is flagged as quoted. Outside quotes a backslash is ordinary text, and inside
// them \n stays two characters rather than becoming a newline. An empty pair of quotes still
// yields a word, while an empty line yields none.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitWords,
    ::testing::Values(
        SplitCase{"frames 10", {{"frames", false}, {"10", false}}},
        SplitCase{"  spaced   out\twords  ", {{"spaced", false}, {"out", false}, {"words", false}}},
        SplitCase{R"(prefs-int "level3 point2 is active" 1)",
                  {{"prefs-int", false}, {"level3 point2 is active", true}, {"1", false}}},
        SplitCase{R"(prefs-str a "x \"y\" \\ z")", {{"prefs-str", false}, {"a", false}, {R"(x "y" \ z)", true}}},
        SplitCase{R"(expect prefs s "")", {{"expect", false}, {"prefs", false}, {"s", false}, {"", true}}},
        SplitCase{R"(call ButtonMgr{name="two words"}/img.x)", {{"call", false}, {"ButtonMgr{name=two words}/img.x", true}}},
        SplitCase{R"(echo a\b "c\nd")", {{"echo", false}, {R"(a\b)", false}, {R"(c\nd)", true}}},
        SplitCase{R"(expect log "中文：1")", {{"expect", false}, {"log", false}, {"中文：1", true}}},
        SplitCase{"", {}}));

TEST(SplitWords, AnUnterminatedQuoteIsAFault) {
  std::vector<Word> words;
  std::string why;
  EXPECT_FALSE(splitWords(R"(prefs-str a "open)", words, why));
  EXPECT_EQ(why, "unterminated quote");
  // The backslash turns the last quote into text, so the word that opened before it never closes.
  EXPECT_FALSE(splitWords(R"(prefs-str a "ends in an escaped quote\")", words, why));
}

TEST(ParseScript, SkipsBlankAndCommentLinesAndKeepsLineNumbersAndTrimmedText) {
  ScriptFile file;
  std::string why;
  ASSERT_TRUE(parseScript("# heading\n\nlaunch\n   # indented comment\n  frames 2 \r\nexpect log \"a # b\"", "s.bds", file, why));
  ASSERT_EQ(file.lines.size(), 3u);
  EXPECT_EQ(file.name, "s.bds");
  EXPECT_EQ(file.lines[0].number, 3);
  EXPECT_EQ(file.lines[1].number, 5);
  // The carriage return goes with the trailing space, so files with Windows line endings give the
  // same text.
  EXPECT_EQ(file.lines[1].text, "frames 2");
  EXPECT_EQ(file.lines[2].number, 6);
  // A # inside a quoted word is text and does not cut the line short.
  EXPECT_EQ(file.lines[2].words.back().text, "a # b");
}

TEST(ParseScript, AFaultNamesTheFileAndLine) {
  ScriptFile file;
  std::string why;
  EXPECT_FALSE(parseScript("launch\n\nprefs-str a \"b\nframes 1\n", "dir/boot.bds", file, why));
  EXPECT_EQ(why, "dir/boot.bds:3: unterminated quote");
}

TEST(QuoteWord, EscapesWhatTheParserUnescapes) {
  // The empty string matters here: written without quotes it would split into no words, and the
  // size check below would fail.
  for (std::string text : {std::string("plain"), std::string(R"(a "b" \ c)"), std::string()}) {
    std::vector<Word> words;
    std::string why;
    ASSERT_TRUE(splitWords(quoteWord(text), words, why));
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, text);
  }
  EXPECT_EQ(quoteWord(R"(x "y" \)"), R"("x \"y\" \\")");
}

TEST(QuoteWord, ControlBytesAreWrittenAsHexAndReadBack) {
  const std::string text = "budan\n7\x1b[2J\r\x7f\x01";
  // The newline is followed by a literal 7, giving \x0a7. Reading it back works only if the escape
  // takes exactly two hex digits and leaves the 7 as text.
  EXPECT_EQ(quoteWord(text), R"("budan\x0a7\x1b[2J\x0d\x7f\x01")");
  std::vector<Word> words;
  std::string why;
  ASSERT_TRUE(splitWords(quoteWord(text), words, why));
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].text, text);
}

}  // namespace
}  // namespace bd
