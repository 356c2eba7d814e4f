#pragma once
// What the commands of a script share while it runs: the app, the output,
// the frame step, the tally of checks, and the helpers that turn words into
// numbers and paths (a word that does not fit is a script error).
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "app/automation/script.h"
#include "app/automation/selector.h"
#include "platform/handle.h"

namespace bd {

class GameApp;
class Engine;

// Ends the run at once: "ERROR FILE:LINE: message", then exitCode.
struct ScriptAbort {
  int exitCode;
  std::string message;
};

class ScriptContext {
 public:
  static constexpr double kDefaultStep = 1.0 / 60.0;
  static constexpr double kDefaultTolerance = 0.001;
  static constexpr double kDefaultUntilSeconds = 30.0;

  ScriptContext(GameApp& game, std::ostream& output, const ScriptFile& file) : app(game), out(output), script(file) {}

  GameApp& app;
  std::ostream& out;
  const ScriptFile& script;
  const ScriptLine* line = nullptr;  // the line being run
  double step = kDefaultStep;
  int passed = 0;
  int failed = 0;
  std::map<std::string, ObjRef> probes;  // stand-ins for tags no object carries, by tag

  // A check: counts a pass, or prints FAIL with what was found instead.
  void check(bool ok, const std::string& got);
  void fail(const std::string& got);
  [[noreturn]] void error(const std::string& why) const { throw ScriptAbort{2, why}; }
  Engine& engine();

  // Runs up to n frames; fewer when the game stops.
  void frames(long n);
  // Frames until done() holds (checked before each frame) or seconds pass; whether it held.
  bool framesUntil(const std::function<bool()>& done, double seconds);
  long framesFor(double seconds) const;

  long long intArg(const Word& w, const char* what) const;
  double numberArg(const Word& w, const char* what) const;
  bool boolArg(const Word& w) const;
  // An optional "~TOL" word.
  double toleranceArg(const std::vector<Word>& args, size_t index) const;
  Path pathArg(const Word& w) const;
  Target resolve(const Path& path);
  Target resolve(const Word& w) { return resolve(pathArg(w)); }
  // The object a path ends at (a component's object); FAIL when it holds none.
  Object* objectAt(const Target& t, const std::string& pathText);
};

enum class When { BeforeLaunch, AfterLaunch, Any };

struct Command {
  std::string usage;  // "prefs-int KEY N"
  size_t minArgs = 0;
  size_t maxArgs = 0;  // SIZE_MAX: any
  When when = When::Any;
  std::function<void(ScriptContext&, const std::vector<Word>&)> run;
};

// Keyed by the command word, or "expect WHAT" for checks.
using CommandTable = std::map<std::string, Command>;
void addSetupCommands(CommandTable& table);   // set-up, time, keys, host messages, dumps
void addActionCommands(CommandTable& table);  // call, click, press, toggle, enter ...
void addCheckCommands(CommandTable& table);   // expect ...
void addInterfaceCommands(CommandTable& table);  // tap, tap-at, key, pad, expect focus
void addDesktopCommands(CommandTable& table);  // desktop settings

}  // namespace bd
