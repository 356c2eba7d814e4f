// A string table's text: a table or a StringTableError naming the line.
#include <cstdint>
#include <string>

#include "localization/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    bd::parseStringTable(text, "My/lang/zh");
  } catch (const bd::StringTableError&) {
  }
  return 0;
}
