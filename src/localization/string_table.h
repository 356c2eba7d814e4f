#pragma once
// One string table: the text of "My/lang/zh" or "My/lang/en", one key=value
// per line. Lines are cut at line feeds only (a carriage return stays at the
// end of its value), each line at its "=" characters: the key is what comes
// before the first, the value what lies between the first and the second,
// and the rest is dropped. Nothing is trimmed and nothing is skipped.
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace bd {

using StringTable = std::unordered_map<std::string, std::string>;

// A damaged table: what() names the file and the line ("My/lang/zh:4: ...").
class StringTableError : public std::runtime_error {
 public:
  StringTableError(const std::string& file, int line, const std::string& why);
  const std::string& file() const { return file_; }
  int line() const { return line_; }  // 1-based; 0 when the file could not be read

 private:
  std::string file_;
  int line_;
};

// Throws StringTableError at the first empty line, line without "=", or
// repeated key. file only names the table in the error.
StringTable parseStringTable(const std::string& text, const std::string& file);

}  // namespace bd
