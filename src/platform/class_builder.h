#pragma once
// ClassBuilder: how a component class declares its table once.
//
//   static void describe(bd::ClassBuilder<Countdown>& c) {
//     c.field("timeLeft", &Countdown::timeLeft);
//     c.op("restart", &Countdown::restart);
//   }
#include <string>
#include <type_traits>

#include "platform/class_info.h"
#include "platform/field_traits.h"

namespace bd {

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class M>
  ClassBuilder& field(const char* name, M T::*member) {
    using Tr = FieldTraits<M>;
    FieldInfo f;
    f.name = name;
    f.kind = Tr::kind;
    if constexpr (Tr::kind == FieldKind::List) {
      f.elementKind = Tr::elementKind;
      using Elem = typename M::value_type;
      if constexpr (FieldTraits<Elem>::kind == FieldKind::Component) {
        f.accepts = [](Component& c) { return FieldTraits<Elem>::accepts(c); };
      }
    }
    if constexpr (Tr::kind == FieldKind::Component) {
      f.accepts = [](Component& c) { return Tr::accepts(c); };
    }
    f.get = [member](Component& c) { return Tr::to(static_cast<T&>(c).*member); };
    f.set = [member](Component& c, const Value& v) { Tr::from(v, static_cast<T&>(c).*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Scene data with a whole number below `least` in the field just declared
  // is refused at load (prices: a negative one would pay the buyer).
  ClassBuilder& atLeast(int least) {
    info_.fields.back().atLeast = least;
    return *this;
  }
  ClassBuilder& atMost(int most) {
    info_.fields.back().atMost = most;
    return *this;
  }
  // The list field just declared may not be empty in scene data.
  ClassBuilder& notEmpty() {
    info_.fields.back().notEmpty = true;
    return *this;
  }
  // Every scene that has this class gives the list field just declared with
  // exactly `count` entries (a table with a row per level, say).
  ClassBuilder& length(size_t count) {
    info_.fields.back().length = count;
    return *this;
  }
  // The string field just declared (or each string of a list) is one of these.
  ClassBuilder& oneOf(std::vector<std::string> texts) {
    info_.fields.back().oneOf = std::move(texts);
    return *this;
  }

  // The class only shows or places a widget (a picture, a text, a layout
  // box); a widget with no other component takes no presses.
  ClassBuilder& showsOnly() {
    info_.showsOnly = true;
    return *this;
  }

  // An int-valued enumeration written by its names in scene data.
  template <class E>
  ClassBuilder& enumField(const char* name, E T::*member, const EnumInfo& names) {
    field(name, member);
    info_.fields.back().kind = FieldKind::Enum;
    info_.fields.back().enumInfo = &names;
    return *this;
  }

  ClassBuilder& op(const char* name, void (T::*fn)()) {
    return addOp(name, ArgKind::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }, memberKey(fn));
  }
  ClassBuilder& op(const char* name, void (T::*fn)(int)) {
    return addOp(name, ArgKind::Int,
                 [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(v.toInt()); }, memberKey(fn));
  }
  ClassBuilder& op(const char* name, void (T::*fn)(float)) {
    return addOp(name, ArgKind::Float,
                 [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(v.toFloat()); }, memberKey(fn));
  }
  ClassBuilder& op(const char* name, void (T::*fn)(bool)) {
    return addOp(name, ArgKind::Bool,
                 [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(v.toBool()); }, memberKey(fn));
  }
  ClassBuilder& op(const char* name, void (T::*fn)(std::string)) {
    return addOp(name, ArgKind::String, [fn](Component& c, const Value& v) {
      (static_cast<T&>(c).*fn)(v.is<std::string>() ? v.as<std::string>() : v.toString());
    }, memberKey(fn));
  }
  ClassBuilder& op(const char* name, void (T::*fn)(const std::string&)) {
    return addOp(name, ArgKind::String, [fn](Component& c, const Value& v) {
      (static_cast<T&>(c).*fn)(v.is<std::string>() ? v.as<std::string>() : v.toString());
    }, memberKey(fn));
  }

  ClassInfo& info() { return info_; }

 private:
  template <class F>
  ClassBuilder& addOp(const char* name, ArgKind arg, F&& call, std::string member) {
    info_.ops.push_back(OpInfo{name, arg, std::forward<F>(call), std::move(member)});
    return *this;
  }
  ClassInfo& info_;
};

// Which per-frame hooks T overrides, found from the types of its members.
template <class T>
CallbackMask callbackMaskOf() {
  CallbackMask m;
  m.update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
  m.lateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
  m.fixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
  m.triggers = !std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Object&)> ||
               !std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Object&)>;
  return m;
}

// Builds and registers the table of T under name; describe fills it.
template <class T, class Describe>
const ClassInfo& registerClass(const char* name, Describe describe, const void* row = nullptr) {
  ClassInfo info;
  info.name = name;
  info.row = row;
  info.callbacks = callbackMaskOf<T>();
  info.create = [](const ClassInfo&) -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  ClassBuilder<T> builder(info);
  describe(builder);
  return ClassRegistry::instance().add(std::move(info));
}

}  // namespace bd

// In the class's .cpp: defines staticClass() and registers the class at start-up.
#define BD_REGISTER(Type)                                                              \
  const ::bd::ClassInfo& Type::staticClass() {                                        \
    static const ::bd::ClassInfo& info =                                              \
        ::bd::registerClass<Type>(#Type, [](::bd::ClassBuilder<Type>& c) { Type::describe(c); }); \
    return info;                                                                      \
  }                                                                                   \
  namespace {                                                                         \
  [[maybe_unused]] const ::bd::ClassInfo& bd_registered_##Type = Type::staticClass(); \
  }
