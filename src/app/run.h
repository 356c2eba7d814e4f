#pragma once
// binday's main: the command line, the data directory, then a headless run,
// a scripted run, or (in the window build) the window.
#include <iosfwd>
#include <string>
#include <vector>

namespace bd {

// args[0] is the program as it was called. Returns the exit code.
int runBinday(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bd
