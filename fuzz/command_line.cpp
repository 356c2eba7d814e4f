// The command line: arguments separated by NUL bytes; options or an error
// saying what is wrong, never a fault.
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  bd::CliParse parsed = bd::parseCommandLine(args);
  if (parsed.error.empty() && parsed.options.help) bd::usageText("binday");
  return 0;
}
