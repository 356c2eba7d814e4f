#include "platform/input.h"

#include <array>
#include <utility>

namespace bd {

namespace {
constexpr std::array<std::pair<Key, std::string_view>, 17> kNames{{
    {Key::Escape, "Escape"}, {Key::Delete, "Delete"}, {Key::U, "U"},       {Key::K, "K"},
    {Key::Up, "Up"},         {Key::Down, "Down"},     {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::W, "W"},           {Key::A, "A"},           {Key::S, "S"},       {Key::D, "D"},
    {Key::Space, "Space"},   {Key::Enter, "Enter"},   {Key::F11, "F11"},   {Key::F12, "F12"},
    {Key::Unknown, "Unknown"},
}};
}  // namespace

Key keyFromName(std::string_view name) {
  for (const auto& [key, n] : kNames) {
    if (n == name) return key;
  }
  if (name == "Back" || name == "Esc") return Key::Escape;
  return Key::Unknown;
}

std::string_view keyName(Key key) {
  for (const auto& [k, n] : kNames) {
    if (k == key) return n;
  }
  return "Unknown";
}

}  // namespace bd
