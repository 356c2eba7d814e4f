// The string tables' singleton: the language chosen at its creation, lookups,
// and what a damaged table does to a run.
#include "localization/localization_manager.h"

#include <gtest/gtest.h>

#include "core/constant.h"
#include "localization/table_world.h"

namespace bd {
namespace {

using test::bridgeObject;
using test::TableFiles;
using test::TableWorld;

// The tables share menu.play, and each has one key the other lacks, so a lookup reveals which
// table is in use.
const char* kZh = "menu.play=开始游戏\nonly.zh=仅中文";
const char* kEn = "menu.play=Play\nonly.en=English only";

TEST(LocalizationManager, WithoutStoredLanguageTheChannelDecides) {
  struct Case {
    const char* channel;
    const char* lang;
    const char* play;
  };
  const Case cases[] = {{"overseas", "en", "Play"}, {"hw", "zh", "开始游戏"}, {"xiaomi", "zh", "开始游戏"}};
  TableFiles files(kZh, kEn);
  for (const Case& c : cases) {
    // Each case needs its own store: a "lang" left by the previous case would be used without
    // asking the channel.
    PrefStore prefs;
    TableWorld w(files, prefs);
    w.load(R"({"objects":[)" + bridgeObject(c.channel) + "]}");
    LocalizationManager* tables = LocalizationManager::GetInstance(w.engine());
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(prefs.getString("lang"), c.lang) << c.channel;
    EXPECT_EQ(tables->language, c.lang);
    EXPECT_EQ(*tables->GetValue("menu.play"), c.play);
  }
}

// A first language with no bridge to ask is the scene's fault, told as
// every other missing-bridge call is; nothing half-made stays for the next call.
TEST(LocalizationManager, WithoutStoredLanguageOrBridgeTheRunStopsAndTriesAgainLater) {
  TableFiles files(kZh, kEn);
  PrefStore prefs;
  TableWorld w(files, prefs);
  // Unlike a damaged table, this failure is not remembered: the same engine succeeds below once
  // its scene has a bridge.
  EXPECT_THROW(LocalizationManager::GetInstance(w.engine()), NoBridgeError);
  EXPECT_FALSE(prefs.hasKey("lang"));
  w.load(R"({"objects":[)" + bridgeObject("overseas") + "]}");
  LocalizationManager* tables = LocalizationManager::GetInstance(w.engine());
  ASSERT_NE(tables, nullptr);
  EXPECT_EQ(tables->language, "en");
}

TEST(LocalizationManager, StoredLanguageIsUsedWithoutAskingTheChannel) {
  TableFiles files(kZh, kEn);
  PrefStore prefs;
  prefs.setString("lang", "en");
  TableWorld w(files, prefs);
  // The channel "hw" alone would give "zh", so the "en" below can only come from the store.
  w.load(R"({"objects":[)" + bridgeObject("hw") + "]}");
  LocalizationManager* tables = LocalizationManager::GetInstance(w.engine());
  ASSERT_NE(tables, nullptr);
  EXPECT_EQ(tables->language, "en");
  EXPECT_EQ(w.logCount("getChannel"), 0);
  EXPECT_EQ(LocalizationManager::GetInstance(w.engine()), tables);  // later calls: the same one
}

TEST(LocalizationManager, LookupsUseOnlyTheCurrentTable) {
  TableFiles files(kZh, kEn);
  PrefStore prefs;
  prefs.setString("lang", "zh");
  TableWorld w(files, prefs);
  // No scene is loaded here: with a language already stored, the manager needs no bridge.
  LocalizationManager& tables = *LocalizationManager::GetInstance(w.engine());
  EXPECT_EQ(*tables.GetValue("only.zh"), "仅中文");
  EXPECT_EQ(tables.GetValue("only.en"), nullptr);  // the other language's key is not found
  EXPECT_EQ(tables.GetValue("menu.Play"), nullptr);

  // Switching changes the table for the lookups that follow and also stores the code.
  tables.setLang("en");
  EXPECT_EQ(prefs.getString("lang"), "en");
  EXPECT_EQ(*tables.GetValue("only.en"), "English only");
  EXPECT_EQ(tables.GetValue("only.zh"), nullptr);

  tables.setLang("fr");  // any code but "zh" reads the English table
  // The code is stored as given, although the English table is the one being read.
  EXPECT_EQ(prefs.getString("lang"), "fr");
  EXPECT_EQ(*tables.GetValue("menu.play"), "Play");
}

TEST(LocalizationManager, EachRunStartsClean) {
  TableFiles files(kZh, kEn);
  PrefStore prefs;
  prefs.setString("lang", "zh");
  {
    TableWorld w(files, prefs);
    // This leaves "en" both in the manager and in the store. The store is set back to "zh" below,
    // so an "en" in the second run could only be state carried over from the first engine.
    LocalizationManager::GetInstance(w.engine())->setLang("en");
  }
  prefs.setString("lang", "zh");  // as the advisory screen writes it at the next launch
  TableWorld next(files, prefs);
  EXPECT_EQ(LocalizationManager::GetInstance(next.engine())->language, "zh");
}

TEST(LocalizationManager, DamagedTableFailsOnceAndIsRemembered) {
  // The empty second line is the damage, which is why the failure names "zh:2". GetInstance
  // answers it with null instead of throwing, and the message stays available through failure().
  TableFiles files("menu.play=开始游戏\n\nmenu.quit=退出", kEn);
  PrefStore prefs;
  prefs.setString("lang", "zh");
  TableWorld w(files, prefs);
  EXPECT_EQ(LocalizationManager::GetInstance(w.engine()), nullptr);
  ASSERT_TRUE(LocalizationManager::failure());
  EXPECT_NE(LocalizationManager::failure()->find("My/lang/zh:2"), std::string::npos) << *LocalizationManager::failure();

  // Mended in this run's files, but the tables are not read again.
  files.write("zh", kZh);
  // One log line after two calls shows that the second call returned the remembered failure
  // without reporting it again.
  EXPECT_EQ(LocalizationManager::GetInstance(w.engine()), nullptr);
  EXPECT_EQ(w.logCount("My/lang/zh:2"), 1);
}

TEST(LocalizationManager, NextRunReadsTheTablesAgain) {
  TableFiles files(kZh, "menu.play=Play\nmenu.play=Again");
  PrefStore prefs;
  prefs.setString("lang", "en");
  {
    TableWorld w(files, prefs);
    EXPECT_EQ(LocalizationManager::GetInstance(w.engine()), nullptr);
    EXPECT_NE(LocalizationManager::failure()->find("My/lang/en:2"), std::string::npos);
  }
  files.write("en", kEn);
  TableWorld next(files, prefs);
  // Asked before this run's first GetInstance, so the old failure must be gone without a new read
  // having replaced it.
  EXPECT_FALSE(LocalizationManager::failure());
  ASSERT_NE(LocalizationManager::GetInstance(next.engine()), nullptr);
}

TEST(LocalizationManager, MissingTableFileIsAFailureToo) {
  TableFiles files(kZh, kEn);
  std::filesystem::remove(std::filesystem::path(files.root()) / "My" / "lang" / "en");
  PrefStore prefs;
  // The current language's table is intact, yet creation still fails: both tables have to load,
  // whichever one is in use.
  prefs.setString("lang", "zh");
  TableWorld w(files, prefs);
  EXPECT_EQ(LocalizationManager::GetInstance(w.engine()), nullptr);
  EXPECT_EQ(w.logCount("My/lang/en"), 1);
}

}  // namespace
}  // namespace bd
