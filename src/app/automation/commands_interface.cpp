// The player's hands on the interface: taps at a widget or a point, keys and
// gamepad buttons, and the focus they move. Taps go through the same layout
// and hit test as the window's pointer, at the screen size the run was given.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/automation/context.h"
#include "app/game_app.h"
#include "platform/desktop.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace bd {

namespace {

// "Parent/Child": enough to tell the widget in a message.
std::string widgetName(const Object* o) {
  if (!o) return "nothing";
  const Object* parent = o->parent();
  return parent ? parent->name() + "/" + o->name() : o->name();
}

void tapAt(ScriptContext& ctx, const glm::vec2 point) {
  ctx.app.ui().tap(point, ctx.engine());
}

void tap(ScriptContext& ctx, const std::vector<Word>& a) {
  Object* o = ctx.objectAt(ctx.resolve(a[0]), a[0].text);
  if (!o) return;
  if (!o->activeInHierarchy()) return ctx.fail("'" + widgetName(o) + "' inactive");
  const UiLayout layout = ctx.app.ui().layout(ctx.engine());
  const int node = layout.find(o);
  if (node < 0) return ctx.fail("'" + widgetName(o) + "' has no place on the screen");
  const glm::vec2 centre = (layout.nodes[node].min + layout.nodes[node].max) * 0.5f;
  const TapTarget hit = tapTarget(layout, centre);
  const int meant = pressOwner(layout, node);
  if (hit.node != meant) {
    const Object* taker = hit.node >= 0 ? layout.nodes[hit.node].object : nullptr;
    if (!taker) return ctx.fail("nothing at the centre of '" + widgetName(o) + "' takes a press");
    return ctx.fail("'" + widgetName(taker) + "' lies over '" + widgetName(o) + "' and takes the press");
  }
  tapAt(ctx, centre);
}

void tapPixels(ScriptContext& ctx, const std::vector<Word>& a) {
  const double x = ctx.numberArg(a[0], "X"), y = ctx.numberArg(a[1], "Y");
  const glm::ivec2 screen = ctx.app.ui().screen();
  if (x < 0 || y < 0 || x > screen.x || y > screen.y) {
    ctx.error("tap-at " + a[0].text + " " + a[1].text + " is off the " + std::to_string(screen.x) + "x" +
              std::to_string(screen.y) + " screen");
  }
  const float unit = ctx.app.ui().layout(ctx.engine()).pixelsPerUnit;
  tapAt(ctx, glm::vec2(static_cast<float>(x), static_cast<float>(screen.y - y)) / unit);
}

void expectFocus(ScriptContext& ctx, const std::vector<Word>& a) {
  Object* want = ctx.objectAt(ctx.resolve(a[0]), a[0].text);
  if (!want) return;
  Object* have = ctx.app.ui().refreshFocus(ctx.engine());
  ctx.check(have == want, widgetName(have));
}

// The keys a script may press: the game's own, and the letters, digits and
// function keys a player can bind.
bool scriptCanPress(const std::string& name) {
  if (keyFromName(name) != Key::Unknown) return true;
  if (name.size() == 1) return std::isupper(static_cast<unsigned char>(name[0])) || std::isdigit(static_cast<unsigned char>(name[0]));
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return false;
  const int n = std::atoi(name.c_str() + 1);
  return std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) && n >= 1 && n <= 24;
}

}  // namespace

void addInterfaceCommands(CommandTable& t) {
  t["tap"] = {"tap SEL[.FIELD]", 1, 1, When::AfterLaunch, tap};
  t["tap-at"] = {"tap-at X Y", 2, 2, When::AfterLaunch, tapPixels};
  // Keys and buttons go through the player's key bindings, as the window's do.
  t["key"] = {"key NAME", 1, 1, When::AfterLaunch, [](ScriptContext& ctx, const std::vector<Word>& a) {
                if (!scriptCanPress(a[0].text)) ctx.error("no key '" + a[0].text + "' (a game key's name, a letter, a digit or F1..F24)");
                Desktop& desktop = ctx.app.desktop();
                Input& input = ctx.engine().input();
                desktop.keyboardDown(a[0].text, input);
                ctx.frames(1);
                desktop.keyboardUp(a[0].text, input);
              }};
  t["pad"] = {"pad a|b|start|up|down|left|right", 1, 1, When::AfterLaunch,
              [](ScriptContext& ctx, const std::vector<Word>& a) {
                const PadButton b = padButtonFromName(a[0].text);
                if (b == PadButton::Unknown) ctx.error("no gamepad button '" + a[0].text + "' (a, b, start, up, down, left, right)");
                Desktop& desktop = ctx.app.desktop();
                Input& input = ctx.engine().input();
                desktop.padDown(keyForPadButton(b), input);
                ctx.frames(1);
                desktop.padUp(keyForPadButton(b), input);
              }};
  t["expect focus"] = {"expect focus SEL", 1, 1, When::AfterLaunch, expectFocus};
}

}  // namespace bd
