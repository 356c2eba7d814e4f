// The desktop's settings in scripts: the settings file as the player left
// it, and checks of what is remembered.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/automation/context.h"
#include "app/game_app.h"
#include "platform/desktop.h"
#include "platform/engine.h"

namespace bd {

namespace {

// One setting of the desktop as a script writes it: window fullscreen|windowed,
// quality NAME, volume X, key GAMEKEY (the keyboard key that presses it).
std::string describeSetting(ScriptContext& ctx, const std::vector<Word>& a) {
  const DesktopSettings s = ctx.app.desktop().current();
  const std::string& what = a[0].text;
  if (what == "window") return s.fullscreen ? "fullscreen" : "windowed";
  if (what == "size") return std::to_string(s.windowSize.x) + "x" + std::to_string(s.windowSize.y);
  if (what == "quality") return qualityName(s.quality);
  if (what == "volume") {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s.outputVolume);
    return text;
  }
  if (what == "key") {
    if (a.size() < 3) ctx.error("expect desktop key GAMEKEY KEYBOARDKEY");
    const Key k = keyFromName(a[1].text);
    if (k == Key::Unknown) ctx.error("no game key '" + a[1].text + "'");
    return ctx.app.desktop().keyboardKeyFor(k);
  }
  ctx.error("expect desktop window|size|quality|volume|key, not '" + what + "'");
}

}  // namespace

void addDesktopCommands(CommandTable& t) {
  t["desktop-file"] = {"desktop-file TEXT", 1, 1, When::BeforeLaunch, [](ScriptContext& ctx, const std::vector<Word>& a) {
                         const std::string path = ctx.app.desktop().path();
                         if (path.empty()) ctx.error("this run keeps no desktop settings file");
                         std::error_code ec;
                         std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
                         std::ofstream(path, std::ios::binary) << a[0].text;
                         ctx.app.desktop().load();
                       }};
  t["expect desktop"] = {"expect desktop window|size|quality|volume|key [GAMEKEY] VALUE", 2, 3, When::Any,
                         [](ScriptContext& ctx, const std::vector<Word>& a) {
                           const std::string got = describeSetting(ctx, a);
                           ctx.check(got == a.back().text, got);
                         }};
}

}  // namespace bd
