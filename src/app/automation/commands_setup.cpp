// Set-up, time, keys, host messages and dumps.
#include <climits>
#include <cstdint>
#include <ostream>

#include "app/automation/context.h"
#include "app/automation/scene_dump.h"
#include "app/game_app.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/input.h"

namespace bd {

namespace {

// lookUp rejects only counts above maxArgs, so the largest size_t lets echo take any number of
// words.
constexpr size_t kAny = SIZE_MAX;

// intArg yields 64 bits, so the range is checked before the cast: 2147483648 parses, then ends the
// script here instead of wrapping to a negative int.
int intValue(const ScriptContext& ctx, const Word& w, const char* what) {
  long long n = ctx.intArg(w, what);
  if (n < INT_MIN || n > INT_MAX) ctx.error(std::string(what) + " does not fit in 32 bits");
  return static_cast<int>(n);
}

// A missing word means the 30 second default. Zero is allowed, and framesUntil then tests its
// condition once without running a frame.
double secondsArg(const ScriptContext& ctx, const std::vector<Word>& args, size_t index) {
  if (index >= args.size()) return ScriptContext::kDefaultUntilSeconds;
  double s = ctx.numberArg(args[index], "SECONDS");
  if (s < 0) ctx.error("SECONDS is 0 or more");
  return s;
}

void dumpPrefs(ScriptContext& ctx) {
  for (const auto& [key, value] : ctx.app.prefs().snapshot()) {
    // Texts are quoted and integers are not, so a stored text \"5\" can be told from the number 5.
    ctx.out << quoteWord(key) << " " << (value.isString ? quoteWord(value.s) : std::to_string(value.i)) << "\n";
  }
}

}  // namespace

// Handlers index a[0] and a[1] without a size test because lookUp has already held the count
// between minArgs and maxArgs. Only optional words, past minArgs, need one.
void addSetupCommands(CommandTable& t) {
  t["prefs-int"] = {"prefs-int KEY N", 2, 2, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                      ctx.app.prefs().setInt(a[0].text, intValue(ctx, a[1], "N"));
                    }};
  t["prefs-str"] = {"prefs-str KEY TEXT", 2, 2, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                      ctx.app.prefs().setString(a[0].text, a[1].text);
                    }};
  t["prefs-wipe"] = {"prefs-wipe", 0, 0, When::Any, [](ScriptContext& ctx, const std::vector<Word>&) {
                       ctx.app.prefs().deleteAll();
                     }};
  t["host"] = {"host test-mode|platform|channel|reward|order|age|video VALUE", 2, 2, When::Any,
               [](ScriptContext& ctx, const std::vector<Word>& a) {
                 // The other host settings may change at any time, so the row is When::Any and
                 // this one case is refused by hand.
                 if (a[0].text == "platform" && ctx.app.launched()) ctx.error("host platform belongs before launch");
                 // An empty string means the setting was accepted. Otherwise it holds the reason,
                 // and error() throws, so applyConfig is not reached.
                 if (std::string why = applyHostSetting(ctx.app.config(), a[0].text, a[1].text); !why.empty()) {
                   ctx.error(why);
                 }
                 ctx.app.applyConfig();
               }};
  t["fps"] = {"fps N", 1, 1, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                long long n = ctx.intArg(a[0], "N");
                // The range check also keeps zero out of the division. With fps 50 the step is
                // 0.02, and a later \"wait 1\" runs 50 frames.
                if (n < 1 || n > 1000) ctx.error("fps is from 1 to 1000");
                ctx.step = 1.0 / static_cast<double>(n);
              }};
  t["seed"] = {"seed N", 1, 1, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                 long long n = ctx.intArg(a[0], "N");
                 // A negative number would turn into a huge unsigned seed in the cast below.
                 if (n < 0) ctx.error("a seed is 0 or more");
                 ctx.app.random().seed(static_cast<uint64_t>(n));
               }};
  t["launch"] = {"launch", 0, 0, When::BeforeLaunch, [](ScriptContext& ctx, const std::vector<Word>&) {
                   // Exit code 1 marks a game that could not go on; ctx.error would report 2, a
                   // mistake in the script.
                   if (!ctx.app.launch()) throw ScriptAbort{1, ctx.app.failure()};
                 }};
  t["relaunch"] = {"relaunch", 0, 0, When::AfterLaunch, [](ScriptContext& ctx, const std::vector<Word>&) {
                     ctx.probes.clear();
                     if (!ctx.app.relaunch()) throw ScriptAbort{1, ctx.app.failure()};
                   }};

  t["frames"] = {"frames N", 1, 1, When::AfterLaunch, [](ScriptContext& ctx, const std::vector<Word>& a) {
                   long long n = ctx.intArg(a[0], "N");
                   if (n < 0) ctx.error("N is 0 or more");
                   ctx.frames(static_cast<long>(n));
                 }};
  t["wait"] = {"wait SECONDS", 1, 1, When::AfterLaunch, [](ScriptContext& ctx, const std::vector<Word>& a) {
                 double s = ctx.numberArg(a[0], "SECONDS");
                 if (s < 0) ctx.error("SECONDS is 0 or more");
                 // At the default step, \"wait 0.1\" runs 6 frames; a fraction of a frame is
                 // rounded up.
                 ctx.frames(ctx.framesFor(s));
               }};
  t["until-scene"] = {"until-scene NAME [SECONDS]", 1, 2, When::AfterLaunch,
                      [](ScriptContext& ctx, const std::vector<Word>& a) {
                        Engine& engine = ctx.engine();
                        const std::string& name = a[0].text;
                        // The name is tested before the first frame, so a scene that is already
                        // active costs no time. Running out of time counts a FAIL and the script
                        // goes on.
                        bool reached = ctx.framesUntil([&] { return engine.scenes().activeName() == name; },
                                                       secondsArg(ctx, a, 1));
                        if (!reached) ctx.fail(quoteWord(engine.scenes().activeName()));
                      }};
  t["until-log"] = {"until-log TEXT [SECONDS]", 1, 2, When::AfterLaunch,
                    [](ScriptContext& ctx, const std::vector<Word>& a) {
                      bool seen = ctx.framesUntil([&] { return ctx.app.log().contains(a[0].text); }, secondsArg(ctx, a, 1));
                      if (!seen) ctx.fail("no such line");
                    }};
  t["until-active"] = {"until-active SEL[.FIELD...] true|false [SECONDS]", 2, 3, When::AfterLaunch,
                       [](ScriptContext& ctx, const std::vector<Word>& a) {
                         // Parsed once, outside the loop, so a malformed selector is a script
                         // error at once. The lambda resolves the path afresh at each test.
                         Path path = ctx.pathArg(a[0]);
                         bool want = ctx.boolArg(a[1]);
                         // The latest finding, for the FAIL line. The lambda captures by
                         // reference, so the copy inside std::function still writes here, and
                         // framesUntil tests once more before giving up.
                         std::string last;
                         auto state = [&] {
                           // The object may only appear once a scene has loaded.
                           try {
                             // ctx.resolve would turn a PathError into the end of the run; calling
                             // resolvePath directly lets the wait go on.
                             Target found = resolvePath(ctx.engine(), path);
                             // A missing object satisfies neither true nor false, so waiting for
                             // false needs an object that exists and is inactive.
                             if (found.kind == Target::Kind::Empty) {
                               last = "none: " + found.why;
                               return false;
                             }
                             // This throws ScriptAbort, which the PathError handler below does not
                             // catch, so the run ends instead of waiting out the time.
                             if (!found.object) ctx.error(path.text + " ends at a value, not at an object");
                             last = found.object->activeInHierarchy() ? "true" : "false";
                             return found.object->activeInHierarchy() == want;
                           } catch (const PathError& e) {
                             last = e.what();
                             return false;
                           }
                         };
                         if (!ctx.framesUntil(state, secondsArg(ctx, a, 2))) ctx.fail(last);
                       }};

  t["host-send"] = {"host-send MESSAGE [ARG]", 1, 2, When::AfterLaunch,
                    [](ScriptContext& ctx, const std::vector<Word>& a) {
                      ctx.app.sendHostMessage(a[0].text, a.size() > 1 ? a[1].text : std::string());
                    }};
  t["flush"] = {"flush", 0, 0, When::Any, [](ScriptContext& ctx, const std::vector<Word>&) {
                  // The save reaches the disk (or fails) before the next line, whatever the wall clock.
                  ctx.app.prefs().flushAndWait();
                }};
  t["log-clear"] = {"log-clear", 0, 0, When::Any, [](ScriptContext& ctx, const std::vector<Word>&) {
                      ctx.app.log().clear();
                      // The host is touched only once the game is launched; before that, only the
                      // log is emptied.
                      if (ctx.app.launched()) ctx.app.host().clearCalls();
                    }};
  t["dump"] = {"dump prefs|log|scene", 1, 1, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                 const std::string& what = a[0].text;
                 if (what == "prefs") {
                   dumpPrefs(ctx);
                 } else if (what == "log") {
                   for (const std::string& l : ctx.app.log().lines()) ctx.out << l << "\n";
                 } else if (what == "scene") {
                   // Though dump is allowed at any time, ctx.engine() makes this form a script
                   // error before launch. The prefs and log forms work either way.
                   dumpScene(ctx.engine(), ctx.out);
                 } else {
                   ctx.error("dump prefs, dump log or dump scene, not dump " + what);
                 }
               }};
  t["echo"] = {"echo TEXT...", 0, kAny, When::Any, [](ScriptContext& ctx, const std::vector<Word>& a) {
                 std::string line;
                 // Words are joined by one space, whatever spacing the script had between them.
                 // With no words, an empty line is printed.
                 for (const Word& w : a) line += (line.empty() ? "" : " ") + w.text;
                 ctx.out << line << "\n";
               }};
}

}  // namespace bd
