#pragma once
// One table per component class: its name, how to create it, its scene-facing
// fields and its named operations. The same table serves scene data, delayed
// calls by name, button click lists and the automation scripts. Each class
// declares it once, in a static describe() function (see BD_COMPONENT).
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/value.h"

namespace bd {

class Component;
class Object;
class Material;
struct Sprite;

// How a field is written in scene data and read back by the automation.
enum class FieldKind {
  Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat,
  Object,     // ObjRef
  Component,  // Ref<T>
  Material,   // MaterialPtr
  Sprite,     // SpritePtr
  Enum,       // an int-valued enumeration written by its names
  List,       // std::vector of one of the above
  Bindings,   // a button's click list (widgets.h)
};

// Names of an enumeration, in value order (index = value).
struct EnumInfo {
  std::string name;
  std::vector<std::string> names;
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  FieldKind elementKind = FieldKind::Int;  // for lists
  const EnumInfo* enumInfo = nullptr;      // for enums and lists of enums
  std::function<Value(Component&)> get;
  std::function<void(Component&, const Value&)> set;
  // For component references: can this component be stored in the field?
  std::function<bool(Component&)> accepts;
  // Checked when a scene loads: the least and greatest whole number the field
  // (or each whole number of a list) may hold, lists the class cannot do
  // without, the exact length of a list every scene must give, and the only
  // texts a string field (or each string of a list) may hold.
  std::optional<int> atLeast;
  std::optional<int> atMost;
  bool notEmpty = false;
  std::optional<size_t> length;
  std::vector<std::string> oneOf;
};

// The argument an operation takes. Operations bound to buttons take none.
enum class ArgKind { None, Bool, Int, Float, String };

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> call;
  std::string member;  // the bytes of the member function it calls (memberKey)
};

// Names a member function by its bytes, so that a delayed call can find its
// operation from the member itself rather than from a spelling of its name.
template <class M>
std::string memberKey(M member) {
  std::string key(sizeof member, '\0');
  std::memcpy(key.data(), &member, sizeof member);
  return key;
}

// Which per-frame callbacks a class overrides, so the engine only walks the
// components that do something in each phase.
struct CallbackMask {
  bool update = false;
  bool lateUpdate = false;
  bool fixedUpdate = false;
  bool triggers = false;  // onTriggerEnter or onTriggerExit
};

struct ClassInfo {
  std::string name;
  std::function<std::unique_ptr<Component>(const ClassInfo&)> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  CallbackMask callbacks;
  // Set by classes that share one C++ type under several names (a table row).
  const void* row = nullptr;
  // Only shows or places a widget (ClassBuilder::showsOnly): presses go to the
  // widget's other components.
  bool showsOnly = false;

  const FieldInfo* field(std::string_view fieldName) const;
  const OpInfo* op(std::string_view opName) const;
  const OpInfo* opByMember(const std::string& key) const;

 private:
  friend class ClassRegistry;
  std::unordered_map<std::string, size_t> fieldIndex_;
  std::unordered_map<std::string, size_t> opIndex_;
  void index();
};

// Every component class of the game, by name.
class ClassRegistry {
 public:
  static ClassRegistry& instance();

  const ClassInfo& add(ClassInfo info);
  const ClassInfo* find(std::string_view name) const;
  std::vector<const ClassInfo*> all() const;

 private:
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes_;
};

// Enumerations that scene data writes by name register here.
class EnumRegistry {
 public:
  static EnumRegistry& instance();
  const EnumInfo& add(EnumInfo info);
  const EnumInfo* find(std::string_view name) const;

 private:
  std::map<std::string, std::unique_ptr<EnumInfo>, std::less<>> enums_;
};

}  // namespace bd
