#pragma once
// The interface's two languages: the Chinese and English string tables and
// the current language, kept in the persistent key "lang". One instance per
// run, created by whichever widget or button asks first.
//
// The tables are read once. A damaged table (an empty line, a line without
// "=", a repeated key) leaves the game without an instance: GetInstance
// answers null, the widgets keep the texts they were authored with, and the
// error naming the file and the line is logged once. The failure is
// remembered, since the files do not change while the game runs.
#include <memory>
#include <optional>
#include <string>

#include "localization/string_table.h"

namespace bd {

class Engine;
class PrefStore;
class Resources;

class LocalizationManager {
 public:
  static constexpr const char* chinese = "zh";
  static constexpr const char* english = "en";
  static constexpr const char* kChineseTable = "My/lang/zh";
  static constexpr const char* kEnglishTable = "My/lang/en";

  // The instance, created on first use: both tables read, "lang" written
  // from the store channel if it is still missing ("en" for "overseas",
  // else "zh"), then setLang with the stored language. Null while the tables
  // are damaged. Reset when the engine shuts down.
  static LocalizationManager* GetInstance(Engine& engine);
  // Why the tables could not be read in this run; empty when they could.
  static std::optional<std::string> failure();

  // Reads both tables; throws StringTableError when one is missing or damaged.
  LocalizationManager(const Resources& resources, PrefStore& prefs);

  // Makes lan the current language and stores it under "lang".
  void setLang(const std::string& lan);
  // The string under key in the current language's table (Chinese for "zh",
  // English for anything else); null when that table has no such key.
  const std::string* GetValue(const std::string& key) const;

  // The current language code; "zh" until setLang.
  std::string language = chinese;

 private:
  static std::unique_ptr<LocalizationManager> _instance;

  PrefStore& prefs_;
  StringTable dic1;  // Chinese
  StringTable dic2;  // English
};

}  // namespace bd
