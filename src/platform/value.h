#pragma once
// The dynamic value that crosses the boundary between component classes and
// everything that addresses them by name: scene data, delayed calls, button
// bindings and the automation scripts.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/handle.h"

namespace bd {

class Material;
struct Sprite;
using MaterialPtr = std::shared_ptr<Material>;
using SpritePtr = std::shared_ptr<const Sprite>;

struct Value;
using ValueList = std::vector<Value>;

// A reference to some component, as the automation and scene loader see it.
struct AnyComponentRef {
  ObjRef object;
  Component* component = nullptr;
  Component* get() const { return object ? component : nullptr; }
};

struct Value {
  using Storage = std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3,
                               glm::vec4, glm::quat, ObjRef, AnyComponentRef, MaterialPtr,
                               SpritePtr, ValueList>;
  Storage v;

  Value() = default;
  Value(bool b) : v(b) {}                     // NOLINT
  Value(int i) : v(i) {}                      // NOLINT
  Value(float f) : v(f) {}                    // NOLINT
  Value(double d) : v(static_cast<float>(d)) {}  // NOLINT
  Value(std::string s) : v(std::move(s)) {}   // NOLINT
  Value(const char* s) : v(std::string(s)) {}  // NOLINT
  Value(glm::vec2 x) : v(x) {}                // NOLINT
  Value(glm::vec3 x) : v(x) {}                // NOLINT
  Value(glm::vec4 x) : v(x) {}                // NOLINT
  Value(glm::quat x) : v(x) {}                // NOLINT
  Value(ObjRef x) : v(std::move(x)) {}        // NOLINT
  Value(AnyComponentRef x) : v(std::move(x)) {}  // NOLINT
  Value(MaterialPtr x) : v(std::move(x)) {}   // NOLINT
  Value(SpritePtr x) : v(std::move(x)) {}     // NOLINT
  Value(ValueList x) : v(std::move(x)) {}     // NOLINT

  bool empty() const { return std::holds_alternative<std::monostate>(v); }
  template <class T>
  bool is() const { return std::holds_alternative<T>(v); }
  template <class T>
  const T& as() const { return std::get<T>(v); }

  // Lenient numeric reads: an int argument may feed a float operation and back.
  int toInt() const;
  float toFloat() const;
  bool toBool() const;
  std::string toString() const;  // for dumps and error messages
};

}  // namespace bd
