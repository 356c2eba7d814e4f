#pragma once
// `dump scene`: every object of the loaded scenes as an indented tree, with
// its components and their field values, written as selectors read them.
#include <iosfwd>

namespace bd {

class Engine;
void dumpScene(Engine& engine, std::ostream& out);

}  // namespace bd
