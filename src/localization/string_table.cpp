#include "localization/string_table.h"

#include <string_view>

namespace bd {

namespace {
std::string place(const std::string& file, int line) {
  return line > 0 ? file + ":" + std::to_string(line) : file;
}
}  // namespace

StringTableError::StringTableError(const std::string& file, int line, const std::string& why)
    : std::runtime_error(place(file, line) + ": " + why), file_(file), line_(line) {}

StringTable parseStringTable(const std::string& text, const std::string& file) {
  StringTable table;
  std::unordered_map<std::string, int> firstLine;
  std::string_view rest(text);
  // Every editor ends a file with a line feed: one after the last line is not an empty line.
  if (rest.size() > 1 && rest.back() == '\n') rest.remove_suffix(1);
  int lineNo = 0;
  for (;;) {
    ++lineNo;
    const size_t lf = rest.find('\n');
    const std::string_view line = rest.substr(0, lf);
    if (line.empty()) {
      // A line break after the last line leaves an empty last line too.
      throw StringTableError(file, lineNo, "empty line");
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) throw StringTableError(file, lineNo, "no \"=\" in this line");
    const size_t second = line.find('=', eq + 1);
    std::string key(line.substr(0, eq));
    std::string value(line.substr(eq + 1, second == std::string_view::npos ? std::string_view::npos : second - eq - 1));
    if (auto seen = firstLine.find(key); seen != firstLine.end()) {
      throw StringTableError(file, lineNo,
                             "key \"" + key + "\" repeated (first on line " + std::to_string(seen->second) + ")");
    }
    firstLine.emplace(key, lineNo);
    table.emplace(std::move(key), std::move(value));
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
  return table;
}

}  // namespace bd
