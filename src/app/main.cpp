/*
 * Copies the command line into strings and hands it to runBinday, whose result is the exit code.
 * Without BINDAY_HAS_WINDOW the runner stays empty, which runBinday checks before a windowed run.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/run.h"
#ifdef BINDAY_HAS_WINDOW
#include "app/cli.h"
#include "app/window_main.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  bd::WindowRunner window;
#ifdef BINDAY_HAS_WINDOW
  window = [](bd::GameApp& app, const bd::CliOptions& options, std::ostream& err) {
    if (!options.stats) return bd::runWindowed(app, bd::windowOptionsFrom(options), err);
    bd::WindowRunStats stats;
    const int code = bd::runWindowed(app, bd::windowOptionsFrom(options), err, &stats);
    // Figures are printed only after a run that ended with 0.
    if (code == 0) bd::printStats(stats, std::cout);
    return code;
  };
#endif
  return bd::runBinday(args, std::cout, std::cerr, window);
}
