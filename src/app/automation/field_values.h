#pragma once
// Field values as scripts write them (docs/automation.md): `true`, `3`,
// `0.5`, a text, an enumeration's name, an object's name, `"1 2 3"` for a
// vector, `"[a, b]"` for a list, `none` for an empty reference.
#include <string>
#include <string_view>

#include "platform/class_info.h"
#include "platform/value.h"

namespace bd {

// A value as FAIL lines and dumps show it: texts in double quotes.
std::string formatValue(const Value& value, FieldKind kind, const EnumInfo* enumInfo,
                        FieldKind elementKind = FieldKind::Int);
// The same with texts bare, as inside lists and selector conditions.
std::string formatBareValue(const Value& value, FieldKind kind, const EnumInfo* enumInfo,
                            FieldKind elementKind = FieldKind::Int);

// Does text name this value? Floats and vectors compare within tolerance.
// Throws PathError (selector.h) when text cannot be a value of that kind.
bool valueMatches(const Value& value, FieldKind kind, const EnumInfo* enumInfo, const std::string& text,
                  double tolerance = 0.001, FieldKind elementKind = FieldKind::Int);

// A whole number, all of text.
bool parseWholeNumber(std::string_view text, long long& out);

}  // namespace bd
