/*
 * Compile-time table that converts between C++ field types and Value: the specialisation picked
 * for a field's type supplies its kind, to() to read the field and from() to write it. Scalars go
 * through Value's own conversions, while the geometric and asset types share one base that accepts
 * only an exact type match. Lists recurse into the traits of their element type, so an element
 * follows the same rules as a lone field. No state is kept here.
 */
#pragma once
// How each C++ field type maps onto a FieldKind and a Value. Used by the
// ClassBuilder; a component never touches this directly.
#include <type_traits>
#include <vector>

#include "platform/class_info.h"
#include "platform/value.h"

namespace bd {

// Enumerations written by name in scene data specialise this.
template <class E>
struct EnumTraits {
  static constexpr bool known = false;
};

// Left undefined, so a field type with no specialisation fails to compile. Enable is the slot
// through which the enum version below is selected.
template <class M, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static Value to(const bool& m) { return Value(m); }
  static void from(const Value& v, bool& m) { m = v.toBool(); }
};
template <>
struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static Value to(const int& m) { return Value(m); }
  static void from(const Value& v, int& m) { m = v.toInt(); }
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static Value to(const float& m) { return Value(m); }
  static void from(const Value& v, float& m) { m = v.toFloat(); }
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static Value to(const std::string& m) { return Value(m); }
  // A held string is taken as it is; any other content is turned into text by toString().
  static void from(const Value& v, std::string& m) { m = v.is<std::string>() ? v.as<std::string>() : v.toString(); }
};

template <class G, FieldKind K>
struct PlainTraits {
  static constexpr FieldKind kind = K;
  static Value to(const G& m) { return Value(m); }
  static void from(const Value& v, G& m) {
    // A value of another type leaves the field as it was, so a default set earlier survives.
    if (v.is<G>()) m = v.as<G>();
  }
};
template <>
struct FieldTraits<glm::vec2> : PlainTraits<glm::vec2, FieldKind::Vec2> {};
template <>
struct FieldTraits<glm::vec3> : PlainTraits<glm::vec3, FieldKind::Vec3> {};
template <>
struct FieldTraits<glm::vec4> : PlainTraits<glm::vec4, FieldKind::Vec4> {};
template <>
struct FieldTraits<glm::quat> : PlainTraits<glm::quat, FieldKind::Quat> {};
template <>
struct FieldTraits<MaterialPtr> : PlainTraits<MaterialPtr, FieldKind::Material> {};
template <>
struct FieldTraits<SpritePtr> : PlainTraits<SpritePtr, FieldKind::Sprite> {};

template <>
struct FieldTraits<ObjRef> {
  static constexpr FieldKind kind = FieldKind::Object;
  static Value to(const ObjRef& m) { return Value(m); }
  static void from(const Value& v, ObjRef& m) {
    if (v.is<ObjRef>()) m = v.as<ObjRef>();
    else if (v.empty()) m = ObjRef();
  }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr FieldKind kind = FieldKind::Component;
  static Value to(const Ref<T>& m);
  static void from(const Value& v, Ref<T>& m);
  static bool accepts(Component& c);
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr FieldKind kind = FieldKind::Enum;
  // Travels as its number: an enumerator equal to 2 becomes Value(2), and from() casts 2 back.
  static Value to(const E& m) { return Value(static_cast<int>(m)); }
  static void from(const Value& v, E& m) { m = static_cast<E>(v.toInt()); }
};

template <class X>
struct FieldTraits<std::vector<X>> {
  static constexpr FieldKind kind = FieldKind::List;
  static constexpr FieldKind elementKind = FieldTraits<X>::kind;
  static Value to(const std::vector<X>& m) {
    ValueList out;
    out.reserve(m.size());
    for (const auto& x : m) out.push_back(FieldTraits<X>::to(x));
    return Value(std::move(out));
  }
  static void from(const Value& v, std::vector<X>& m) {
    if (!v.is<ValueList>()) return;
    const auto& list = v.as<ValueList>();
    // Clearing first makes resize build fresh elements. With three old vec3s and a list of a vec3
    // and a string, the result has two elements, the second default-made rather than a leftover.
    m.clear();
    m.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) FieldTraits<X>::from(list[i], m[i]);
  }
};

}  // namespace bd
