/*
 * Turns script text into numbered lines of words, and writes single words back in the same
 * quoting. loadScriptFile reads the bytes and hands them to parseScript, which passes each line
 * that is neither blank nor a # line to splitWords. The first unterminated quote ends the parse
 * with a reason. quoteWord and the quoted part of splitWords share one set of escapes, so a change
 * to one needs the other.
 */
#include "app/automation/script.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bd {

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Quotes are dropped and the blanks inside them kept, so ab"c d"e is the one word abc de with
// quoted set. An empty pair of quotes still yields an empty word. On failure, words holds those
// finished before the open quote.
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
        // A backslash that starts none of these escapes stays as an ordinary character.
        if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) {
          c = line[i++];
        } else if (c == '\\' && i + 2 < n && line[i] == 'x' && hexDigit(line[i + 1]) >= 0 && hexDigit(line[i + 2]) >= 0) {
          c = static_cast<char>(hexDigit(line[i + 1]) * 16 + hexDigit(line[i + 2]));
          i += 3;
        }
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
    // Blank and # lines count too, so the number is the line's place in the file.
    ++number;
    // The file is read in binary, so the \r of a CRLF ending arrives here and is trimmed with the
    // blanks.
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
  // A folder opens as a stream that reads nothing: it would pass as a script with no checks.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    why = path + ": is a directory, not a script";
    return false;
  }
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
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : text) {
    // Where char is signed, a byte from 0x80 up would be negative, pass for a control byte and
    // index kHex below zero.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      // A key from the host may hold any byte; the dump stays one line per key.
      out += "\\x";
      // A newline (0x0A) becomes the digits 0 and a, which splitWords reads back as 0 * 16 + 10.
      out += kHex[c >> 4];
      out += kHex[c & 15];
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += ch;
  }
  out += '"';
  return out;
}

}  // namespace bd
