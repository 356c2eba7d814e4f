/*
 * Translates between key or gamepad button names and their codes, and maps pad buttons to keys so
 * that a pad can act through the same key handling. Name lookups compare exact text, case
 * included, and answer Unknown for anything else.
 */
#include "platform/input.h"

#include <array>
#include <utility>

namespace bd {

namespace {
// The size must match the entries: with too few, the rest would be filled with empty names, and an
// empty string would then match one.
constexpr std::array<std::pair<Key, std::string_view>, 19> kNames{{
    {Key::Escape, "Escape"}, {Key::Delete, "Delete"}, {Key::U, "U"},       {Key::K, "K"},
    {Key::Up, "Up"},         {Key::Down, "Down"},     {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::W, "W"},           {Key::A, "A"},           {Key::S, "S"},       {Key::D, "D"},
    {Key::Space, "Space"},   {Key::Enter, "Enter"},   {Key::F11, "F11"},   {Key::F12, "F12"},
    {Key::Tab, "Tab"},       {Key::C, "C"},
    {Key::Unknown, "Unknown"},
}};
}  // namespace

Key keyFromName(std::string_view name) {
  for (const auto& [key, n] : kNames) {
    if (n == name) return key;
  }
  // Extra names for one key, accepted on input alone: "Back" gives Escape, and keyName() turns
  // that into "Escape".
  if (name == "Back" || name == "Esc") return Key::Escape;
  return Key::Unknown;
}

std::string_view keyName(Key key) {
  for (const auto& [k, n] : kNames) {
    if (k == key) return n;
  }
  return "Unknown";
}

PadButton padButtonFromName(std::string_view name) {
  // Pad names are lower case, so "a" is found and "A" is not.
  constexpr std::array<std::pair<PadButton, std::string_view>, 7> kPad{{
      {PadButton::A, "a"}, {PadButton::B, "b"}, {PadButton::Start, "start"}, {PadButton::Up, "up"},
      {PadButton::Down, "down"}, {PadButton::Left, "left"}, {PadButton::Right, "right"},
  }};
  for (const auto& [b, n] : kPad) {
    if (n == name) return b;
  }
  return PadButton::Unknown;
}

Key keyForPadButton(PadButton button) {
  switch (button) {
    case PadButton::A: return Key::Enter;
    // B and Start share a key, so the mapping cannot be reversed.
    case PadButton::B:
    case PadButton::Start: return Key::Escape;
    case PadButton::Up: return Key::Up;
    case PadButton::Down: return Key::Down;
    case PadButton::Left: return Key::Left;
    case PadButton::Right: return Key::Right;
    case PadButton::Unknown: break;
  }
  return Key::Unknown;
}

}  // namespace bd
