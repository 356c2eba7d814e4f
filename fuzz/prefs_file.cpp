// The preference file as read at start: any bytes are a good store or a
// damaged one, never a fault; a good one reads back the same once rewritten.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/prefs/prefs_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bd::PrefParseResult first = bd::parsePrefs(text);
  if (!first.ok) return 0;
  const bd::PrefParseResult again = bd::parsePrefs(bd::formatPrefs(first.values));
  if (!again.ok || again.values != first.values) std::abort();
  return 0;
}
