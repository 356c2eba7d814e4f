/*
 * Converts a variant value to a number, a truth value or text. Each conversion tests the held type
 * in turn and falls back to zero or false when nothing fits, so callers get a plain default rather
 * than an error.
 */
#include "platform/value.h"

#include <sstream>

#include "platform/object.h"

namespace bd {

int Value::toInt() const {
  if (is<int>()) return as<int>();
  if (is<float>()) return static_cast<int>(as<float>());
  if (is<bool>()) return as<bool>() ? 1 : 0;
  // Text counts by its leading number: "12abc" gives 12, while "abc" or a number too large for int
  // throws inside stoi and gives 0.
  if (is<std::string>()) {
    try {
      return std::stoi(as<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

float Value::toFloat() const {
  if (is<float>()) return as<float>();
  if (is<int>()) return static_cast<float>(as<int>());
  if (is<bool>()) return as<bool>() ? 1.0f : 0.0f;
  if (is<std::string>()) {
    try {
      return std::stof(as<std::string>());
    } catch (...) {
      return 0.0f;
    }
  }
  return 0.0f;
}

bool Value::toBool() const {
  if (is<bool>()) return as<bool>();
  if (is<int>()) return as<int>() != 0;
  if (is<float>()) return as<float>() != 0.0f;
  // Only the exact text "true" counts, so "1" is false although the int 1 is true.
  if (is<std::string>()) return as<std::string>() == "true";
  if (is<ObjRef>()) return static_cast<bool>(as<ObjRef>());
  return false;
}

std::string Value::toString() const {
  std::ostringstream out;
  // std::visit needs an overload accepting each alternative of v, so a new alternative needs one
  // here.
  struct Visitor {
    std::ostringstream& out;
    void operator()(std::monostate) { out << "none"; }
    void operator()(bool b) { out << (b ? "true" : "false"); }
    void operator()(int i) { out << i; }
    void operator()(float f) { out << f; }
    void operator()(const std::string& s) { out << s; }
    void operator()(glm::vec2 p) { out << p.x << ' ' << p.y; }
    void operator()(glm::vec3 p) { out << p.x << ' ' << p.y << ' ' << p.z; }
    void operator()(glm::vec4 p) { out << p.x << ' ' << p.y << ' ' << p.z << ' ' << p.w; }
    // The real part w comes first, so the identity rotation prints as 1 0 0 0.
    void operator()(glm::quat q) { out << q.w << ' ' << q.x << ' ' << q.y << ' ' << q.z; }
    void operator()(const ObjRef& r) { out << (r ? r->name() : std::string("none")); }
    void operator()(const AnyComponentRef& r) { out << (r.get() ? r.object->name() : std::string("none")); }
    void operator()(const MaterialPtr& m) { out << (m ? "material" : "none"); }
    void operator()(const SpritePtr& s) { out << (s ? "sprite" : "none"); }
    void operator()(const ValueList& l) {
      out << '[';
      // Elements go through toString again, so nested lists print with their own brackets.
      for (size_t i = 0; i < l.size(); ++i) out << (i ? ", " : "") << l[i].toString();
      out << ']';
    }
  };
  std::visit(Visitor{out}, v);
  return out.str();
}

}  // namespace bd
