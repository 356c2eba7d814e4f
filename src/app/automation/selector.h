#pragma once
// How a script names things in the loaded scenes (docs/automation.md):
//
//   CLASS                    the only component of that class, active or not
//   CLASS{FIELD=VALUE,...}   the only one whose fields hold these values (enumerations by name)
//   @NAME                    the only object of that name
//
// followed by steps: .FIELD (a field; on an object, the component of that
// class or the first component with that field), [i] (a list entry) and
// /NAME (a child object), /.. (the parent). Reference fields are walked through.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/automation/field_values.h"
#include "platform/class_info.h"
#include "platform/value.h"

namespace bd {

class Engine;
class Object;
class Component;

// The path names nothing (no such class, field or child; no match or several).
class PathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PathStep {
  enum class Kind { Field, Index, Child, Parent };
  Kind kind = Kind::Field;
  std::string name;
  size_t index = 0;
};

struct Path {
  std::string text;
  std::string rootText;  // the text before the first step
  std::string root;      // a class name, or an object name when byName
  bool byName = false;
  std::vector<std::pair<std::string, std::string>> conditions;
  std::vector<PathStep> steps;
};

// Throws PathError when the text is not a path.
Path parsePath(std::string_view text);

// Where a path ends.
struct Target {
  enum class Kind { Object, Component, Value, Empty };
  Kind kind = Kind::Empty;
  Object* object = nullptr;        // the object, or the component's object
  Component* component = nullptr;
  // Set when the path ended at a field or a list entry (also for references).
  bool fromField = false;
  Value value;
  FieldKind valueKind = FieldKind::Int;
  FieldKind elementKind = FieldKind::Int;  // for lists
  const EnumInfo* enumInfo = nullptr;
  Component* owner = nullptr;      // whose field it is (null for pseudo-fields and entries)
  const FieldInfo* field = nullptr;
  // For Empty: which step found nothing there ("LevelManager.panel is none").
  std::string why;
};

// Throws PathError. A reference that is empty (or a list entry that does not
// exist) is not an error: the result is Kind::Empty with why set.
Target resolvePath(Engine& engine, const Path& path);

// Where a path ended, as a FAIL line shows it and as a check compares it
// (field_values.h); an empty target matches "none" only at the path's end.
std::string formatTarget(const Target& target);
bool targetMatches(const Target& target, const std::string& text, double tolerance = 0.001);

}  // namespace bd
