// Texts and pictures that follow the current language, frame by frame.
#include <gtest/gtest.h>

#include "localization/localization_image.h"
#include "localization/localization_manager.h"
#include "localization/localization_text.h"
#include "localization/table_world.h"
#include "platform/render.h"
#include "platform/widgets.h"

namespace bd {
namespace {

using test::TableFiles;
using test::TableWorld;

const char* kZh = "menu.play=开始游戏\nmenu.quit=退出";
const char* kEn = "menu.play=Play\nmenu.quit=Quit";

// The authored texts and sprite differ from everything in the tables, so a test can tell an
// untouched widget from a translated one. The key menu.nothing is in neither table.
const char* kWidgets = R"({"objects":[
  {"name":"Play","components":{"Text":{"text":"authored play"},"LocalizationText":{"key":"menu.play"}}},
  {"name":"Quit","components":{"Text":{"text":"authored quit"},"LocalizationText":{"key":"menu.quit"}}},
  {"name":"Missing","components":{"Text":{"text":"authored"},"LocalizationText":{"key":"menu.nothing"}}},
  {"name":"Logo","components":{"Image":{"sprite":{"texture":"authored","rect":[0,0,4,4],"textureSize":[4,4]}},
     "LocalizationImage":{"zh":{"texture":"logo_zh","rect":[0,0,4,4],"textureSize":[4,4]},
                          "en":{"texture":"logo_en","rect":[0,0,4,4],"textureSize":[4,4]}}}}]})";

class LocalizedWidgets : public ::testing::Test {
 protected:
  // Storing the language before the engine exists lets the scene do without a bridge.
  explicit LocalizedWidgets(const char* zh = kZh) : files(zh, kEn) { prefs.setString("lang", "zh"); }
  std::string text(const char* name) { return w->component<Text>(name)->text; }
  std::string picture() { return w->component<Image>("Logo")->sprite->texture; }
  // The one frame gives the widgets their first update; after a later language switch a test must
  // run another frame to see it.
  void start() {
    w = std::make_unique<TableWorld>(files, prefs);
    w->load(kWidgets);
    w->frames(1);
  }

  TableFiles files;
  PrefStore prefs;
  // Declared last, so the engine is destroyed before the store and the files it was built on.
  std::unique_ptr<TableWorld> w;
};

TEST_F(LocalizedWidgets, ShowTheCurrentLanguageFromTheFirstFrame) {
  start();
  EXPECT_EQ(text("Play"), "开始游戏");
  EXPECT_EQ(text("Quit"), "退出");
  EXPECT_EQ(picture(), "logo_zh");
  EXPECT_EQ(w->component<LocalizationImage>("Logo")->key, "zh");
}

TEST_F(LocalizedWidgets, FollowALanguageSwitchInTheNextFrame) {
  start();
  LocalizationManager::GetInstance(w->engine())->setLang("en");
  w->frames(1);
  EXPECT_EQ(text("Play"), "Play");
  EXPECT_EQ(text("Quit"), "Quit");
  EXPECT_EQ(picture(), "logo_en");

  LocalizationManager::GetInstance(w->engine())->setLang("zh");
  w->frames(1);
  EXPECT_EQ(text("Play"), "开始游戏");
  EXPECT_EQ(picture(), "logo_zh");
}

TEST_F(LocalizedWidgets, MissingKeyShowsEmptyTextAndKeepsIt) {
  start();
  EXPECT_EQ(text("Missing"), "");
  // The language has not changed, so the overwritten text is cleared only because the widget
  // writes its text again on a later frame.
  w->component<Text>("Missing")->text = "typed over";
  w->frames(1);
  EXPECT_EQ(text("Missing"), "");
}

TEST_F(LocalizedWidgets, UnknownLanguageReadsEnglishAndLeavesPicturesAlone) {
  start();
  LocalizationManager::GetInstance(w->engine())->setLang("fr");
  w->frames(1);
  EXPECT_EQ(text("Play"), "Play");
  // The widget has sprites for "zh" and "en" only, so the picture stays at the last one shown
  // while its key still moves on to "fr".
  EXPECT_EQ(picture(), "logo_zh");
  EXPECT_EQ(w->component<LocalizationImage>("Logo")->key, "fr");
}

class DamagedTables : public LocalizedWidgets {
 protected:
  DamagedTables() : LocalizedWidgets("menu.play=开始游戏\nmenu.quit") {}
};

TEST_F(DamagedTables, WidgetsKeepAuthoredContentAndTheErrorIsLoggedOnce) {
  start();
  w->frames(30);
  EXPECT_EQ(text("Play"), "authored play");
  EXPECT_EQ(text("Quit"), "authored quit");
  EXPECT_EQ(text("Missing"), "authored");
  EXPECT_EQ(picture(), "authored");
  EXPECT_EQ(w->logCount("My/lang/zh:2"), 1);
  // One frame from start() plus the 30 above.
  EXPECT_EQ(w->engine().time().frameCount(), 31);  // the game ran on
}

}  // namespace
}  // namespace bd
