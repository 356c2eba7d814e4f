#pragma once
// binday's main: the command line, the data directory, then a headless run,
// a scripted run, or (in the window build) the window.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace bd {

class GameApp;
struct CliOptions;

// Runs the game in a window until it ends; returns the exit code. Only the
// window build has one.
using WindowRunner = std::function<int(GameApp& app, const CliOptions& options, std::ostream& err)>;

// args[0] is the program as it was called. Returns the exit code.
int runBinday(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const WindowRunner& window = {});

}  // namespace bd
