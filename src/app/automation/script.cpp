#include "app/automation/script.h"

#include <fstream>
#include <sstream>

namespace bd {

bool splitWords(std::string_view line, std::vector<Word>& words, std::string& why) {
  words.clear();
  size_t i = 0;
  const size_t n = line.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < n) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    // A word runs to the next blank outside quotes; quoted parts may sit
    // anywhere in it (ButtonMgr{name="two words"}).
    Word w;
    while (i < n && !blank(line[i])) {
      if (line[i] != '"') {
        w.text += line[i++];
        continue;
      }
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) c = line[i++];
        w.text += c;
      }
      if (!closed) {
        why = "unterminated quote";
        return false;
      }
    }
    words.push_back(std::move(w));
  }
  return true;
}

bool parseScript(std::string_view text, const std::string& name, ScriptFile& out, std::string& why) {
  out.name = name;
  out.lines.clear();
  int number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    size_t first = raw.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
      if (end == text.size()) break;
      continue;
    }
    size_t last = raw.find_last_not_of(" \t\r");
    std::string_view trimmed = raw.substr(first, last - first + 1);
    if (trimmed[0] == '#') continue;
    ScriptLine line;
    line.number = number;
    line.text = std::string(trimmed);
    std::string wordError;
    if (!splitWords(trimmed, line.words, wordError)) {
      why = name + ":" + std::to_string(number) + ": " + wordError;
      return false;
    }
    out.lines.push_back(std::move(line));
    if (end == text.size()) break;
  }
  return true;
}

bool loadScriptFile(const std::string& path, ScriptFile& out, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = path + ": cannot read the script";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseScript(text.str(), path, out, why);
}

std::string quoteWord(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace bd
