/*
 * Runs a parsed script line by line against the game and turns the outcome into an exit code.
 * Every line is first looked up in the command table, then a second pass checks the launch state
 * and calls each handler with its arguments. Handlers share one ScriptContext, which steps frames,
 * converts words and keeps the tally. A failed check is counted and the run continues, while a
 * ScriptAbort thrown at any depth unwinds to runScript, which prints ERROR and returns its code.
 */
#include "app/automation/runner.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <ostream>

#include "app/automation/context.h"
#include "app/game_app.h"
#include "platform/engine.h"
#include "platform/number_text.h"

namespace bd {

// ---------------------------------------------------------------- context

void ScriptContext::check(bool ok, const std::string& got) {
  if (ok) {
    ++passed;
  } else {
    fail(got);
  }
}

// Needs line to be set, which runScript does before each lookup and each command.
void ScriptContext::fail(const std::string& got) {
  ++failed;
  out << "FAIL " << script.name << ":" << line->number << ": " << line->text << " (got " << got << ")\n";
}

Engine& ScriptContext::engine() {
  // error() throws, so app.engine() is not reached before launch.
  if (!app.launched()) error("the game is not running yet; put this after launch");
  return app.engine();
}

void ScriptContext::frames(long n) {
  for (long i = 0; i < n; ++i) {
    if (!app.frame(step)) break;
  }
  // Checked after the loop, so a failure is raised even when n is 0. A game that stops without a
  // failure just ends the loop early.
  if (!app.failure().empty()) throw ScriptAbort{1, app.failure()};
}

long ScriptContext::framesFor(double seconds) const {
  // Rounded up to whole frames, without letting 0.1 * 60 = 6.0000000000000009 become 7.
  return static_cast<long>(std::ceil(seconds / step - 1e-6));
}

// The condition is tested once more than frames are run: a limit of 6 allows 7 tests, so one that
// comes true on the last frame still counts.
bool ScriptContext::framesUntil(const std::function<bool()>& done, double seconds) {
  const long limit = framesFor(seconds);
  for (long i = 0;; ++i) {
    if (done()) return true;
    if (i >= limit || app.stopped()) return false;
    app.frame(step);
    if (!app.failure().empty()) throw ScriptAbort{1, app.failure()};
  }
}

long long ScriptContext::intArg(const Word& w, const char* what) const {
  long long n = 0;
  const std::string& t = w.text;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // A quoted \"5\" is a text and is refused, as are trailing characters such as \"5x\" and values
  // beyond 64 bits.
  if (w.quoted || t.empty() || ec != std::errc() || end != t.data() + t.size()) {
    error(std::string(what) + " is a whole number, not '" + t + "'");
  }
  return n;
}

double ScriptContext::numberArg(const Word& w, const char* what) const {
  double d = 0;
  std::string t = w.text;
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  // Infinity and NaN are refused even if they parse, so range tests like s < 0 in the callers can
  // be relied on.
  if (w.quoted || !parseDecimal(t, d) || !std::isfinite(d)) {
    error(std::string(what) + " is a number, not '" + w.text + "'");
  }
  return d;
}

bool ScriptContext::boolArg(const Word& w) const {
  if (!w.quoted && w.text == "true") return true;
  if (!w.quoted && w.text == "false") return false;
  error("expected true or false, not '" + w.text + "'");
}

double ScriptContext::toleranceArg(const std::vector<Word>& args, size_t index) const {
  if (index >= args.size()) return kDefaultTolerance;
  const Word& w = args[index];
  if (w.quoted || w.text.size() < 2 || w.text[0] != '~') error("a tolerance is written ~TOL, like ~0.01, not '" + w.text + "'");
  // The tilde is cut off and the rest goes through numberArg as an unquoted word: \"~0.01\" gives
  // 0.01.
  double tol = numberArg(Word{w.text.substr(1), false}, "the tolerance");
  if (tol < 0) error("a tolerance is 0 or more");
  return tol;
}

Path ScriptContext::pathArg(const Word& w) const {
  try {
    return parsePath(w.text);
  } catch (const PathError& e) {
    error(e.what());
  }
}

// A PathError becomes a script error with exit code 2. The ScriptAbort that engine() throws before
// launch passes through untouched.
Target ScriptContext::resolve(const Path& path) {
  try {
    return resolvePath(engine(), path);
  } catch (const PathError& e) {
    error(e.what());
  }
}

// An empty target is a counted FAIL and a null return, so callers must stop there. A target that
// is a plain value is a mistake in the script and ends the run.
Object* ScriptContext::objectAt(const Target& t, const std::string& pathText) {
  if (t.kind == Target::Kind::Empty) {
    fail("none: " + t.why);
    return nullptr;
  }
  if (!t.object) error(pathText + " ends at a " + formatTarget(t) + " value, not at an object");
  return t.object;
}

// ---------------------------------------------------------------- the run

namespace {

const CommandTable& commands() {
  static const CommandTable table = [] {
    CommandTable t;
    addSetupCommands(t);
    addActionCommands(t);
    addCheckCommands(t);
    addInterfaceCommands(t);
    addDesktopCommands(t);
    return t;
  }();
  return table;
}

// The command of a line and where its arguments start. Throws ScriptAbort.
const Command& lookUp(const ScriptContext& ctx, const ScriptLine& line, size_t& firstArg) {
  const auto& table = commands();
  const std::string& word = line.words[0].text;
  std::string key = word;
  firstArg = 1;
  if (word == "expect") {
    if (line.words.size() < 2) ctx.error("expect what? (expect scene NAME, expect prefs KEY VALUE, ...)");
    key = "expect " + line.words[1].text;
    firstArg = 2;
  }
  auto it = table.find(key);
  // A quoted first word is not taken as a command, even when its text is in the table.
  if (it == table.end() || line.words[0].quoted) {
    ctx.error(word == "expect" ? "unknown check '" + key + "'" : "unknown command '" + word + "'");
  }
  const Command& c = it->second;
  size_t n = line.words.size() - firstArg;
  // Only the words after the key are counted, so \"expect focus X\" has one argument.
  if (n < c.minArgs || n > c.maxArgs) ctx.error("usage: " + c.usage);
  return c;
}

}  // namespace

int runScript(GameApp& app, const ScriptFile& script, std::ostream& out) {
  ScriptContext ctx(app, out, script);
  try {
    // A mistyped command fails the script before anything runs.
    for (const ScriptLine& line : script.lines) {
      ctx.line = &line;
      size_t firstArg = 0;
      lookUp(ctx, line, firstArg);
    }
    for (const ScriptLine& line : script.lines) {
      ctx.line = &line;
      size_t firstArg = 0;
      const Command& c = lookUp(ctx, line, firstArg);
      // Tested here and not in the first pass, because launch lines change the state as the script
      // runs.
      if (c.when == When::AfterLaunch && !app.launched()) ctx.error("the game is not running yet; put this after launch");
      if (c.when == When::BeforeLaunch && app.launched()) ctx.error("this belongs before launch");
      std::vector<Word> args(line.words.begin() + static_cast<long>(firstArg), line.words.end());
      try {
        c.run(ctx, args);
      } catch (const ScriptAbort&) {
        throw;
      } catch (const std::exception& e) {
        // Other exceptions from a handler count as the game failing, code 1, and are reported at
        // the current line.
        throw ScriptAbort{1, std::string("the game stopped with an exception: ") + e.what()};
      }
    }
  } catch (const ScriptAbort& abort) {
    out << "ERROR " << script.name << ":" << (ctx.line ? ctx.line->number : 0) << ": " << abort.message << "\n";
    return abort.exitCode;
  }
  out << ctx.passed << " passed, " << ctx.failed << " failed\n";
  return ctx.failed == 0 ? 0 : 1;
}

}  // namespace bd
