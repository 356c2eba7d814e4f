// Field values as scripts write them: formatting for FAIL lines and dumps,
// and matching against the text of a check or a selector's condition.
#include "app/automation/field_values.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "app/automation/script.h"
#include "app/automation/selector.h"
#include "platform/number_text.h"
#include "platform/object.h"
#include "platform/render.h"

namespace bd {

// Both tests are needed: \"12a\" parses but stops early, and a number too big for 64 bits sets ec.
// After \"12a\" out already holds 12, so callers must go by the result.
bool parseWholeNumber(std::string_view text, long long& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

namespace {

bool parseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  if (text[0] == '+') text.remove_prefix(1);
  return parseDecimal(text, out);
}

// Commas and parentheses become blanks, so \"(1, 2, 3)\" and \"1 2 3\" read alike. One bad part
// empties the whole result, which valueMatches reports as an error.
std::vector<double> parseNumbers(const std::string& text) {
  std::vector<double> out;
  std::string cleaned = text;
  for (char& c : cleaned) {
    if (c == ',' || c == '(' || c == ')') c = ' ';
  }
  std::istringstream in(cleaned);
  for (std::string part; in >> part;) {
    double d = 0;
    if (!parseDouble(part, d)) return {};
    out.push_back(d);
  }
  return out;
}

// The stream's default six significant digits hide float rounding: 0.1f widened to double prints
// as 0.1.
std::string formatFloat(double f) {
  std::ostringstream out;
  out << f;
  return out.str();
}

std::string enumNames(const EnumInfo& e) {
  std::string out;
  for (const auto& n : e.names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// A value as written inside lists and compared by text: strings bare.

}  // namespace

std::string formatBareValue(const Value& v, FieldKind kind, const EnumInfo* e, FieldKind elementKind) {
  // Tested before the kind, so an unset value reads \"none\" even for a number or a flag.
  if (v.empty()) return "none";
  switch (kind) {
    case FieldKind::Bool: return v.toBool() ? "true" : "false";
    case FieldKind::Int: return std::to_string(v.toInt());
    case FieldKind::Float: return formatFloat(v.toFloat());
    case FieldKind::Enum: {
      int i = v.toInt();
      // An index outside the names prints as a number: 7 with three names gives \"7\", a form
      // valueMatches also accepts.
      if (e && i >= 0 && i < static_cast<int>(e->names.size())) return e->names[i];
      return std::to_string(i);
    }
    case FieldKind::Material: {
      // A value of another type falls back to null and prints as \"none\", the same as an empty
      // reference.
      const auto& m = v.is<MaterialPtr>() ? v.as<MaterialPtr>() : nullptr;
      return m ? m->name() : "none";
    }
    case FieldKind::Sprite: {
      const auto& s = v.is<SpritePtr>() ? v.as<SpritePtr>() : nullptr;
      return s ? s->texture : "none";
    }
    case FieldKind::List: {
      if (!v.is<ValueList>()) return v.toString();
      std::string out = "[";
      const auto& list = v.as<ValueList>();
      // Each element is formatted with elementKind, and by this function rather than formatValue,
      // which is why texts in a list stay bare.
      for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + formatBareValue(list[i], elementKind, e);
      return out + "]";
    }
    default:
      return v.toString();
  }
}

std::string formatValue(const Value& value, FieldKind kind, const EnumInfo* enumInfo, FieldKind elementKind) {
  // The quotes set a text that reads \"none\" apart from an empty reference, which prints bare.
  if (kind == FieldKind::String && value.is<std::string>()) return quoteWord(value.as<std::string>());
  return formatBareValue(value, kind, enumInfo, elementKind);
}

std::string formatTarget(const Target& t) {
  if (t.kind == Target::Kind::Empty) return "none (" + t.why + ")";
  // Comes before the Component and Object cases: a target reached through a field prints as that
  // field's value, even when it leads to an object.
  if (t.fromField) return formatValue(t.value, t.valueKind, t.enumInfo, t.elementKind);
  if (t.kind == Target::Kind::Component) return t.object->name() + "/" + t.component->classInfo().name;
  if (t.kind == Target::Kind::Object) return t.object->name();
  return formatValue(t.value, t.valueKind, t.enumInfo, t.elementKind);
}

bool targetMatches(const Target& t, const std::string& text, double tolerance) {
  // An empty target matches only the word \"none\", and only when a field led to it; a selector
  // that found nothing matches no text.
  if (t.kind == Target::Kind::Empty) return t.fromField && text == "none";
  if (t.fromField) return valueMatches(t.value, t.valueKind, t.enumInfo, text, tolerance, t.elementKind);
  return t.object && t.object->name() == text;
}

// A mismatch returns false, but text that cannot be of the kind throws. For a flag that is true,
// \"false\" returns false and \"maybe\" throws.
bool valueMatches(const Value& value, FieldKind kind, const EnumInfo* e, const std::string& text, double tolerance,
                  FieldKind elementKind) {
  auto expected = [&](const std::string& what) -> PathError {
    return PathError("'" + text + "' is not " + what);
  };
  switch (kind) {
    case FieldKind::Bool:
      if (text != "true" && text != "false") throw expected("true or false");
      return value.toBool() == (text == "true");
    case FieldKind::Int: {
      long long n = 0;
      if (!parseWholeNumber(text, n)) throw expected("a whole number");
      return value.toInt() == n;
    }
    case FieldKind::Float: {
      double d = 0;
      if (!parseDouble(text, d)) throw expected("a number");
      // The limit itself still matches. A float 0.1 differs from the double 0.1 by about 1.5e-9,
      // well within the default 0.001.
      return std::fabs(static_cast<double>(value.toFloat()) - d) <= tolerance;
    }
    case FieldKind::String:
      return value.is<std::string>() ? value.as<std::string>() == text : value.toString() == text;
    case FieldKind::Enum: {
      long long n = 0;
      // Numbers are tried before names, so an index works even without an EnumInfo.
      if (parseWholeNumber(text, n)) return value.toInt() == n;
      if (!e) throw expected("a number");
      for (size_t i = 0; i < e->names.size(); ++i) {
        if (e->names[i] == text) return value.toInt() == static_cast<int>(i);
      }
      throw expected("a " + e->name + " (" + enumNames(*e) + ")");
    }
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4:
    case FieldKind::Quat: {
      std::vector<float> have;
      if (value.is<glm::vec2>()) have = {value.as<glm::vec2>().x, value.as<glm::vec2>().y};
      if (value.is<glm::vec3>()) have = {value.as<glm::vec3>().x, value.as<glm::vec3>().y, value.as<glm::vec3>().z};
      if (value.is<glm::vec4>()) {
        const auto& v = value.as<glm::vec4>();
        have = {v.x, v.y, v.z, v.w};
      }
      if (value.is<glm::quat>()) {
        const auto& q = value.as<glm::quat>();
        // The script writes w first, so the identity rotation is \"1 0 0 0\".
        have = {q.w, q.x, q.y, q.z};
      }
      std::vector<double> want = parseNumbers(text);
      // Unreadable text gives an empty list, so it ends here as well as a wrong count. The empty
      // test matters when have is empty too, since the sizes would then agree.
      if (want.empty() || want.size() != have.size()) {
        throw expected(std::to_string(have.size()) + " numbers");
      }
      for (size_t i = 0; i < want.size(); ++i) {
        // The tolerance applies to each component on its own, not to the distance between the
        // vectors.
        if (std::fabs(have[i] - want[i]) > tolerance) return false;
      }
      return true;
    }
    default:
      // Other kinds compare as printed text, so a list must be spelled exactly, as in \"[1, 2]\",
      // and tolerance plays no part.
      return formatBareValue(value, kind, e, elementKind) == text;
  }
}

}  // namespace bd
