// Every text any scene shows through a localized widget has a string in both
// tables, so a player never meets a blank label in either language.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "localization/localization_text.h"
#include "platform/scenes.h"
#include "support/test_world.h"

namespace bd {
namespace {

std::set<std::string> tableKeys(const std::string& lang) {
  std::ifstream in(std::string(BINDAY_ASSET_DIR) + "/My/lang/" + lang, std::ios::binary);
  std::set<std::string> keys;
  for (std::string line; std::getline(in, line);) keys.insert(line.substr(0, line.find('=')));
  return keys;
}

TEST(SceneTexts, EveryLocalizedKeyOfEverySceneHasBothLanguages) {
  const auto zh = tableKeys("zh");
  const auto en = tableKeys("en");
  EXPECT_EQ(zh, en) << "both tables hold the same keys";

  std::ifstream in(std::string(BINDAY_ASSET_DIR) + "/scenes/build.json");
  const auto build = nlohmann::json::parse(in);
  size_t seen = 0;
  for (const auto& scene : build["scenes"]) {
    const std::string name = scene["name"].get<std::string>();
    test::TestWorld w;
    // The bridge comes with the first scene and stays for the whole run.
    if (name != "health") w.engine().loader().load(SceneEntry{"health", "scenes/health.json"});
    w.engine().loader().load(SceneEntry{name, scene["file"].get<std::string>()});
    for (LocalizationText* t : w.engine().findAll<LocalizationText>()) {
      ++seen;
      EXPECT_TRUE(zh.count(t->key)) << name << "/" << t->object().name() << ": '" << t->key << "' is not in My/lang/zh";
      EXPECT_TRUE(en.count(t->key)) << name << "/" << t->object().name() << ": '" << t->key << "' is not in My/lang/en";
    }
  }
  EXPECT_GT(seen, 50u) << "the scenes carry localized texts";
}

}  // namespace
}  // namespace bd
