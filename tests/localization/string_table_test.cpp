// The line format of the string tables and the damage that makes one unusable.
#include "localization/string_table.h"

#include <gtest/gtest.h>

namespace bd {
namespace {

TEST(StringTable, LinesAreCutAtLineFeedsAndEachLineAtItsEqualsSigns) {
  StringTable t = parseStringTable("menu.play=Play\nk=A=B\n lead=space\ncr=value\r\nempty=\n=nokey\npad= v ", "zh");
  EXPECT_EQ(t.size(), 7u);
  EXPECT_EQ(t.at("menu.play"), "Play");
  EXPECT_EQ(t.at("k"), "A");  // from the second "=" on, dropped
  EXPECT_EQ(t.at(" lead"), "space");
  EXPECT_EQ(t.count("lead"), 0u);  // nothing is trimmed
  EXPECT_EQ(t.at("cr"), "value\r");  // CR LF: the CR stays with the value
  EXPECT_EQ(t.at("empty"), "");
  EXPECT_EQ(t.at(""), "nokey");
  EXPECT_EQ(t.at("pad"), " v ");
}

TEST(StringTable, OneLineFeedAfterTheLastLineEndsTheFileAsEditorsWriteIt) {
  EXPECT_EQ(parseStringTable("a=1\nb=2\n", "zh"), (StringTable{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(parseStringTable("a=1\r\nb=2\r\n", "zh"), (StringTable{{"a", "1\r"}, {"b", "2\r"}}));
}

TEST(StringTable, KeysAreCaseSensitive) {
  StringTable t = parseStringTable("Key=a\nkey=b", "en");
  EXPECT_EQ(t.at("Key"), "a");
  EXPECT_EQ(t.at("key"), "b");
}

TEST(StringTable, DamageNamesTheFileAndTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* why;
  };
  const Case cases[] = {
      {"a=1\n\nb=2", 2, "empty line"},
      {"a=1\nb=2\n\n", 3, "empty line"},  // one line feed at the end is fine, two leave an empty line
      {"\n", 1, "empty line"},
      {"", 1, "empty line"},
      {"a=1\nno equals here\nb=2", 2, "no \"=\""},
      {"a=1\r\n\r\nb=2", 2, "no \"=\""},  // a lone CR is a line without "="
      {"a=1\nb=2\na=3", 3, "key \"a\" repeated (first on line 1)"},
      {"a=1\na=1", 2, "repeated"},
  };
  for (const Case& c : cases) {
    try {
      parseStringTable(c.text, "My/lang/zh");
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const StringTableError& e) {
      EXPECT_EQ(e.file(), "My/lang/zh");
      EXPECT_EQ(e.line(), c.line) << c.text;
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("My/lang/zh:" + std::to_string(c.line) + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.why), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace bd
