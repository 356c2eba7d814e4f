// The checks: each expect line is one test that passes or prints FAIL.
#include <cmath>
#include <optional>
#include <sstream>

#include "app/automation/context.h"
#include "app/game_app.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/widgets.h"

namespace bd {

namespace {

// What a key holds, told apart by type without touching the store's insides.
std::optional<PrefValue> readPref(const PrefStore& prefs, const std::string& key) {
  if (!prefs.hasKey(key)) return std::nullopt;
  // Two reads with different defaults reveal the type. A stored 5 comes back as 5 and 5, so it is
  // a number; a text key falls back to the defaults 0 and 1, which differ.
  int a = prefs.getInt(key, 0), b = prefs.getInt(key, 1);
  if (a != b) return PrefValue{true, 0, prefs.getString(key)};
  return PrefValue{false, a, {}};
}

// Text is shown quoted and numbers bare, so a failed check tells the text "5" from the number 5.
std::string describePref(const std::optional<PrefValue>& v) {
  if (!v) return "absent";
  return v->isString ? quoteWord(v->s) : std::to_string(v->i);
}

// Quotes in the script choose the kind of check. Bare absent asks for a missing key, a quoted word
// asks for a text key with exactly that content, and anything else must be a whole number.
void expectPrefs(ScriptContext& ctx, const std::vector<Word>& a) {
  const std::string& key = a[0].text;
  const Word& want = a[1];
  auto have = readPref(ctx.app.prefs(), key);
  // Testing for quotes lets a script still check for a key whose text is the word absent.
  if (!want.quoted && want.text == "absent") return ctx.check(!have, describePref(have));
  if (want.quoted) return ctx.check(have && have->isString && have->s == want.text, describePref(have));
  long long n = 0;
  // The general number error is caught and replaced by one that lists the three accepted forms.
  try {
    n = ctx.intArg(want, "VALUE");
  } catch (const ScriptAbort&) {
    ctx.error("expect prefs KEY takes a whole number, a \"quoted\" text or absent, not '" + want.text + "'");
  }
  // Compared with what a read gives: an absent key reads 0.
  int read = ctx.app.prefs().getInt(key);
  std::string got = std::to_string(read);
  // A text key is refused even if its integer read equals the wanted number. Without this,
  // expecting 0 would pass on a text key, since such a read falls back to 0. An absent key does
  // pass for 0; use absent to tell the two apart.
  if (have && have->isString) got = quoteWord(have->s) + ", a text key";
  ctx.check(read == n && !(have && have->isString), got);
}

// Shows at most the last three lines, to keep a FAIL readable. With 10 lines it starts at index 7;
// the size test keeps the unsigned subtraction from wrapping on a short log.
std::string lastLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return "an empty log";
  std::string out = "no such line; last:";
  size_t from = lines.size() > 3 ? lines.size() - 3 : 0;
  for (size_t i = from; i < lines.size(); ++i) out += " " + quoteWord(lines[i]);
  return out;
}

// Compares the state in the hierarchy, not the object's own flag. If no object is found, the
// failure is already reported and no second check is made.
void expectActive(ScriptContext& ctx, const std::vector<Word>& a) {
  bool want = ctx.boolArg(a[1]);
  Object* o = ctx.objectAt(ctx.resolve(a[0]), a[0].text);
  if (!o) return;
  ctx.check(o->activeInHierarchy() == want, o->activeInHierarchy() ? "true" : "false");
}

void expectText(ScriptContext& ctx, const std::vector<Word>& a) {
  Target t = ctx.resolve(a[0]);
  // Looks for the Text from near to far: the component the path names, then one on the object,
  // then one below it. This lets a script name a button and check its label.
  Text* text = t.component ? dynamic_cast<Text*>(t.component) : nullptr;
  if (!text) {
    Object* o = ctx.objectAt(t, a[0].text);
    if (!o) return;
    text = o->get<Text>();
    if (!text) text = o->getInChildren<Text>();
    if (!text) ctx.error("'" + o->name() + "' has no Text, nor has any object below it");
  }
  ctx.check(text->text == a[1].text, quoteWord(text->text));
}

void expectValue(ScriptContext& ctx, const std::vector<Word>& a) {
  double tol = ctx.toleranceArg(a, 2);
  Target t = ctx.resolve(a[0]);
  bool ok = false;
  // A path error while comparing becomes a script error prefixed with the path as written, whereas
  // a plain mismatch is an ordinary failed check.
  try {
    ok = targetMatches(t, a[1].text, tol);
  } catch (const PathError& e) {
    ctx.error(a[0].text + ": " + e.what());
  }
  ctx.check(ok, formatTarget(t));
}

// Shared by the time scale and volume checks, which pass in the current reading. The tolerance is
// inclusive: 0.75 against a wanted 1 with tolerance 0.25 passes.
void expectNumber(ScriptContext& ctx, const std::vector<Word>& a, double have) {
  double want = ctx.numberArg(a[0], "X");
  double tol = ctx.toleranceArg(a, 1);
  std::ostringstream got;
  got << have;
  ctx.check(std::fabs(have - want) <= tol, got.str());
}

void expectHostCall(ScriptContext& ctx, const std::vector<Word>& a) {
  auto calls = ctx.app.host().calls();
  // Any recorded call can match, not just the latest, so an earlier call also satisfies the check.
  // Without ARG the method name is enough.
  for (const HostCall& c : calls) {
    if (c.method == a[0].text && (a.size() < 2 || c.arg == a[1].text)) return ctx.check(true, {});
  }
  // Reached when nothing matched. On the desktop the message names the host as the cause instead
  // of listing calls.
  if (!ctx.app.host().isAndroid()) return ctx.fail("no host calls: the host is the desktop");
  std::string got = calls.empty() ? "no host calls" : "calls:";
  // Lists at most the last eight calls: with 10 recorded, it starts at index 2.
  size_t from = calls.size() > 8 ? calls.size() - 8 : 0;
  for (size_t i = from; i < calls.size(); ++i) {
    got += " " + calls[i].method + (calls[i].arg.empty() ? "" : "(" + calls[i].arg + ")");
  }
  ctx.fail(got);
}

}  // namespace

// The keys carry both words, such as "expect scene". Checks marked When::Any read preferences, the
// log or the quit state, which can be asked about before launch; those that need the scene or
// engine wait until after it.
void addCheckCommands(CommandTable& t) {
  t["expect scene"] = {"expect scene NAME", 1, 1, When::AfterLaunch, [](ScriptContext& ctx, const std::vector<Word>& a) {
                         const std::string& name = ctx.engine().scenes().activeName();
                         ctx.check(name == a[0].text, quoteWord(name));
                       }};
  t["expect prefs"] = {"expect prefs KEY VALUE|\"TEXT\"|absent", 2, 2, When::Any, expectPrefs};
  t["expect prefs-absent"] = {"expect prefs-absent KEY", 1, 1, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                                auto have = readPref(ctx.app.prefs(), a[0].text);
                                ctx.check(!have, describePref(have));
                              }};
  t["expect active"] = {"expect active SEL[.FIELD...] true|false", 2, 2, When::AfterLaunch, expectActive};
  t["expect text"] = {"expect text SEL.FIELD TEXT", 2, 2, When::AfterLaunch, expectText};
  // The third word is the optional tolerance, which expectValue reads at index 2.
  t["expect value"] = {"expect value SEL.FIELD[.FIELD...] VALUE [~TOL]", 2, 3, When::AfterLaunch, expectValue};
  t["expect timescale"] = {"expect timescale X [~TOL]", 1, 2, When::AfterLaunch,
                           [](ScriptContext& ctx, const std::vector<Word>& a) {
                             expectNumber(ctx, a, ctx.engine().time().timeScale());
                           }};
  t["expect volume"] = {"expect volume X [~TOL]", 1, 2, When::AfterLaunch, [](ScriptContext& ctx, const std::vector<Word>& a) {
                          expectNumber(ctx, a, ctx.engine().audio().masterVolume());
                        }};
  t["expect log"] = {"expect log TEXT", 1, 1, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                       ctx.check(ctx.app.log().contains(a[0].text), lastLines(ctx.app.log().lines()));
                     }};
  t["expect no-log"] = {"expect no-log TEXT", 1, 1, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                          ctx.check(!ctx.app.log().contains(a[0].text), "the line was written");
                        }};
  t["expect log-contains"] = {"expect log-contains TEXT", 1, 1, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                                bool found = false;
                                // Searches inside each line, so part of a line is enough. An empty
                                // TEXT matches any line, yet still fails on an empty log.
                                for (const std::string& l : ctx.app.log().lines()) found = found || l.find(a[0].text) != std::string::npos;
                                ctx.check(found, lastLines(ctx.app.log().lines()));
                              }};
  t["expect host-call"] = {"expect host-call NAME [ARG]", 1, 2, When::AfterLaunch, expectHostCall};
  t["expect quit"] = {"expect quit true|false", 1, 1, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                        bool want = ctx.boolArg(a[0]);
                        // launched() comes first because this check may run before launch; the
                        // engine is then not asked, and the answer is false.
                        bool quit = ctx.app.launched() && (ctx.app.quitted() || ctx.app.engine().quitRequested());
                        ctx.check(quit == want, quit ? "true" : "false");
                      }};
}

}  // namespace bd
