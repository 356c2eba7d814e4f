// The game's own string tables: both readable, and every text in both languages.
#include <set>

#include <gtest/gtest.h>

#include "localization/string_table.h"
#include "platform/resources.h"

namespace bd {
namespace {

// Reads through the game's own loader and parser. A missing file fails the expectation first; the
// empty text then makes the parser throw, since it counts as an empty line.
StringTable gameTable(const std::string& path) {
  Resources resources(BINDAY_ASSET_DIR);
  auto text = resources.loadText(path);
  EXPECT_TRUE(text) << path;
  return parseStringTable(text.value_or(""), path);
}

TEST(StringFiles, BothTablesHoldTheSameKeysWithTexts) {
  StringTable zh = gameTable("My/lang/zh");
  StringTable en = gameTable("My/lang/en");
  std::set<std::string> zhKeys, enKeys;
  for (const auto& [key, value] : zh) {
    zhKeys.insert(key);
    EXPECT_FALSE(value.empty()) << "zh " << key;
    // The parser leaves a carriage return on the value, so a table saved with CR LF line ends
    // would be caught here.
    EXPECT_EQ(value.find('\r'), std::string::npos) << "zh " << key;
  }
  for (const auto& [key, value] : en) {
    enKeys.insert(key);
    EXPECT_FALSE(value.empty()) << "en " << key;
    EXPECT_EQ(value.find('\r'), std::string::npos) << "en " << key;
  }
  EXPECT_EQ(zhKeys, enKeys);
}

}  // namespace
}  // namespace bd
