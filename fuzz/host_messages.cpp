// Host messages to a running game: whatever the host sends (any method, any
// text), the game goes on; a message never stops it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_app.h"

namespace {

bd::GameApp& game() {
  static bd::GameApp* app = [] {
    bd::AppSetup setup;
    setup.assetRoot = BINDAY_ASSET_DIR;
    setup.quiet = true;
    auto* a = new bd::GameApp(setup);
    if (!a->launch()) {
      std::fprintf(stderr, "the game did not launch: %s\n", a->failure().c_str());
      std::abort();
    }
    return a;
  }();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kMethods[] = {"RewardSuccess", "buySuccess", "budan", "getChannel", "", "RewardNode"};
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = rest.find('\0');
  std::string method = data[0] < 6 ? kMethods[data[0]] : rest.substr(0, cut);
  std::string arg = data[0] < 6 ? rest : (cut == std::string::npos ? std::string() : rest.substr(cut + 1));
  bd::GameApp& app = game();
  app.sendHostMessage(method, arg);
  app.log().clear();
  if (!app.frame(1.0 / 60.0)) {
    if (!app.failure().empty()) {
      std::fprintf(stderr, "a host message stopped the game: %s\n", app.failure().c_str());
      std::abort();
    }
    // The host's exit flow ended the game as a player's quit does: start it again.
    if (!app.relaunch()) std::abort();
  }
  return 0;
}
