#pragma once
// Runs an automation script against the game (docs/automation.md).
#include <iosfwd>

#include "app/automation/script.h"

namespace bd {

class GameApp;

// FAIL and ERROR lines, dumps and the closing "N passed, M failed" go to out.
// Returns the exit code: 0 when every check passed, 1 when one failed or the
// game could not go on (a scene that does not load), 2 on a script error.
int runScript(GameApp& app, const ScriptFile& script, std::ostream& out);

}  // namespace bd
