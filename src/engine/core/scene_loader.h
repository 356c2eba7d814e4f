#pragma once
// Builds a scene from its data file (assets/scenes/NAME.json; the format is
// in docs/scene-format.md). Every name the file uses (classes, fields,
// operations, referenced objects, materials) is checked while it loads, and
// a fault names the file and the place in it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/value.h"

namespace bd {

class Engine;
class Component;
class Object;
struct SceneEntry;
struct FieldInfo;

using Json = nlohmann::ordered_json;

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine) : engine_(engine) {}

  // Replaces nothing: adds the scene's objects to the engine. Throws SceneError.
  void load(const SceneEntry& entry);
  // Builds objects from JSON text (tests); file names the source in errors.
  void loadText(const std::string& text, const std::string& file);

  bool building() const { return building_; }
  void deferAwake(Component& component) { deferred_.push_back(&component); }

  // The shared materials (assets/materials.json plus each scene's own).
  MaterialPtr material(const std::string& name);

 private:
  struct PendingComponent {
    Component* component;
    Object* object;
    Json data;
    std::string where;
  };

  void build(const Json& doc, const std::string& file);
  Object* buildObject(const Json& node, Object* parent, const std::string& where);
  Json expandPrefab(const Json& node, const std::string& where);
  // One column of a data table under assets/tables/, as a JSON array.
  Json tableColumn(const Json& ref, const std::string& where);
  glm::vec4 paletteColour(const std::string& ref, const std::string& where);
  void applyFields(PendingComponent& p);
  void checkLimits(const FieldInfo& f, const Value& v, const std::string& where) const;
  Value convert(const FieldInfo& f, const Json& j, Object* self, const std::string& where, bool element);
  Object* resolveObject(const std::string& path, Object* self, const std::string& where);
  void loadMaterials(const Json& materials, const std::string& where);
  void loadLibrary();
  [[noreturn]] void fail(const std::string& where, const std::string& why) const;
  // Typed reads of scene values: a value of another type is a fault naming the place.
  std::string string(const Json& j, const std::string& where, const char* what) const;
  bool boolean(const Json& j, const std::string& where, const char* what) const;
  int wholeNumber(const Json& j, const std::string& where) const;
  // Runs a step of the build; a JSON fault inside it becomes a SceneError naming the place.
  void guarded(const std::function<void()>& step);
  class Place;

  Engine& engine_;
  bool building_ = false;
  bool libraryLoaded_ = false;
  std::string file_;
  std::string place_;  // where in file_ the build is (Place)
  std::vector<Component*> deferred_;
  std::vector<PendingComponent> pending_;
  std::vector<Object*> roots_;
  std::map<std::string, Object*> ids_;
  std::map<std::string, Json> prefabs_;
  std::map<std::string, Json> tables_;
  std::optional<Json> palette_;
  const std::set<std::string>* keepOnly_ = nullptr;  // while an include that keeps some classes is built
  std::map<std::string, MaterialPtr> materials_;
  std::map<std::string, MaterialPtr> sceneMaterials_;
};

}  // namespace bd
