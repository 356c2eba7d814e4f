#pragma once
// Automation scripts as text: one command a line, words split at spaces, a
// word in double quotes may hold spaces (\" and \\ escape), blank lines and
// lines starting with # are skipped. docs/automation.md has the language.
#include <string>
#include <string_view>
#include <vector>

namespace bd {

struct Word {
  std::string text;
  bool quoted = false;  // written in double quotes (a string, never a keyword or number)
  bool operator==(const Word&) const = default;
};

struct ScriptLine {
  int number = 0;     // 1-based line in the file
  std::string text;   // as written, without surrounding blanks
  std::vector<Word> words;
};

struct ScriptFile {
  std::string name;  // as given on the command line; FAIL and ERROR lines name it
  std::vector<ScriptLine> lines;
};

// Splits one line into words. Returns false with why on an unterminated quote.
bool splitWords(std::string_view line, std::vector<Word>& words, std::string& why);

// Parses a whole script. On a fault returns false with "NAME:LINE: why".
bool parseScript(std::string_view text, const std::string& name, ScriptFile& out, std::string& why);
bool loadScriptFile(const std::string& path, ScriptFile& out, std::string& why);

// text in double quotes with \" and \\ escaped, as a script writes a quoted word.
std::string quoteWord(std::string_view text);

}  // namespace bd
