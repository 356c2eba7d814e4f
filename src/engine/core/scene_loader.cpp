/*
 * Turns a scene's JSON into live engine objects in a fixed order of phases. Included files are
 * parsed first and prefabs and materials gathered from them and from the scene; then the object
 * trees are created with bare components, whose field data is queued in pending_. Field values are
 * converted, checked and set after the last object exists, because a field may name an object
 * found anywhere in the scene or its includes. Components that were deferred meanwhile are
 * awakened at the very end. The phases share file_, roots_, ids_ and the material maps, and the
 * first broken rule ends the load with a SceneError.
 */
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scenes.h"
#include "platform/widgets.h"

namespace bd {

namespace {

// Counts the newlines before the offset, starting from 1. For the four characters '{', newline,
// newline, ']' and offset 4 the answer is "3". An offset past the end stops at the end of the
// text.
std::string lineOf(const std::string& text, size_t byte) {
  size_t line = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
  }
  return std::to_string(line);
}

// A number the game can hold as a float: one past its range would turn into
// infinity and spread through every sum it enters.
bool finiteFloat(const Json& j, float& out) {
  // A value that is not a number leaves out untouched; one too large for a float, such as 1e39, is
  // written and then refused. Callers must test the result before using out.
  if (!j.is_number()) return false;
  out = j.get<float>();
  return std::isfinite(out);
}

// Reads exactly n numbers, with n at most 4, and leaves the rest zero: [3, 4] with n = 2 gives (3,
// 4, 0, 0). The bad callback has to throw, because the loop afterwards indexes j as an array of n
// entries.
glm::vec4 toVec(const Json& j, int n, const std::function<void()>& bad) {
  glm::vec4 v(0.0f);
  if (!j.is_array() || static_cast<int>(j.size()) != n) bad();
  for (int i = 0; i < n; ++i) {
    if (!finiteFloat(j[i], v[i])) bad();
  }
  return v;
}

// The line of a number too large to read: the parser names the number, not its place.
std::string lineOfNumber(const std::string& text, const std::string& message) {
  auto open = message.find('\'');
  auto close = message.rfind('\'');
  if (open == std::string::npos || close <= open + 1) return "1";
  auto at = text.find(message.substr(open + 1, close - open - 1));
  return lineOf(text, at == std::string::npos ? 0 : at);
}

// The text of a JSON file, or a SceneError naming the file and the line.
Json parseJson(const std::string& text, const std::string& file) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    // parse_error derives from Json::exception, so it has to be caught first; it alone carries the
    // byte offset that lineOf needs.
    throw SceneError(file + ":" + lineOf(text, e.byte) + ": " + e.what());
  } catch (const Json::exception& e) {
    throw SceneError(file + ":" + lineOfNumber(text, e.what()) + ": " + e.what());
  }
}

}  // namespace

// The place being read, for the faults the checks below do not foresee (a
// value of the wrong type deep in a prefab): such a fault still names where.
class SceneLoader::Place {
 public:
  // Takes the outer place out of the loader before putting the new one in, so Places nest like the
  // scopes that hold them: "Town", then "Town/Gate", then "Town" again.
  Place(SceneLoader& loader, std::string where) : loader_(loader), saved_(std::move(loader.place_)) {
    loader_.place_ = std::move(where);
  }
  // Runs on early returns and exceptions too, so no path out of a scope has to restore the place
  // by hand.
  ~Place() { loader_.place_ = std::move(saved_); }
  // A copy would put the saved place back a second time, after the loader had moved on.
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

 private:
  SceneLoader& loader_;
  std::string saved_;
};

namespace {

// Declared without a general body: just the bool and string forms below exist, so another type
// fails to link. The reference returned points into j and lasts no longer than j does.
template <class T>
const T& checked(const Json& j, const std::function<void()>& bad);

template <>
const bool& checked<bool>(const Json& j, const std::function<void()>& bad) {
  if (!j.is_boolean()) bad();
  return j.get_ref<const bool&>();
}

template <>
const std::string& checked<std::string>(const Json& j, const std::function<void()>& bad) {
  if (!j.is_string()) bad();
  return j.get_ref<const std::string&>();
}

}  // namespace

// Reads file_, so whoever switches to another file must set file_ first or the message blames the
// wrong one. It never returns, and callers rely on that by using the checked value straight after
// the test.
void SceneLoader::fail(const std::string& where, const std::string& why) const {
  throw SceneError(file_ + ": " + where + ": " + why);
}

// Returns a copy, so the result may outlive the JSON it came from. The word in what opens the
// message: a tag of 5 in object Hero reports "Hero: tag is a string".
std::string SceneLoader::string(const Json& j, const std::string& where, const char* what) const {
  return checked<std::string>(j, [&] { fail(where, std::string(what) + " is a string"); });
}

// Stricter than a Bool field in convert: 0 and 1 are refused here.
bool SceneLoader::boolean(const Json& j, const std::string& where, const char* what) const {
  return checked<bool>(j, [&] { fail(where, std::string(what) + " is true or false"); });
}

// A number written 3.0 is a float to the parser and is refused. Signed and unsigned values are
// compared separately, since an unsigned value above the signed range would turn negative if read
// as long long. 3000000000 is above INT_MAX and faults instead of wrapping.
int SceneLoader::wholeNumber(const Json& j, const std::string& where) const {
  if (!j.is_number_integer()) fail(where, "expected a whole number");
  // Stored wide by the parser: a value past an int would wrap round silently.
  const bool outOfRange = j.is_number_unsigned()
                              ? j.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
                              : (j.get<long long>() < INT_MIN || j.get<long long>() > INT_MAX);
  if (outOfRange) {
    fail(where, "the whole number " + j.dump() + " is out of range (" + std::to_string(INT_MIN) + " to " +
                    std::to_string(INT_MAX) + ")");
  }
  return j.get<int>();
}

// SceneError is not a Json::exception, so faults raised through fail pass through unchanged; what
// gets rewrapped here are the JSON library's own exceptions.
void SceneLoader::guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const Json::exception& e) {
    throw SceneError(file_ + ": " + (place_.empty() ? std::string("top") : place_) + ": " + e.what());
  }
}

void SceneLoader::load(const SceneEntry& entry) {
  auto text = engine_.resources().loadText(entry.file);
  if (!text) throw SceneError("scene '" + entry.name + "': cannot read " + entry.file);
  loadText(*text, entry.file);
}

// The parsed document lives just for this call. What must last longer is copied during the build:
// prefabs into prefabs_, component data into pending_.
void SceneLoader::loadText(const std::string& text, const std::string& file) {
  file_ = file;
  Json doc = parseJson(text, file);
  guarded([&] { build(doc, file); });
}

void SceneLoader::loadLibrary() {
  if (libraryLoaded_) return;
  // Set before the file is read, so a missing materials.json is looked for once and not again for
  // each material asked for.
  libraryLoaded_ = true;
  auto text = engine_.resources().loadText("materials.json");
  if (!text) return;
  // Faults name file_, so it points at the library during the read and goes back to the caller's
  // file afterwards.
  std::string saved = file_;
  file_ = "materials.json";
  Json doc = parseJson(*text, file_);
  guarded([&] { loadMaterials(doc, "materials"); });
  // loadMaterials writes to sceneMaterials_, which serves here as a staging area before the
  // entries move to the lasting materials_. The library must therefore load before a scene's own
  // materials, or those would be moved into it as well.
  for (auto& [name, m] : sceneMaterials_) materials_[name] = m;
  sceneMaterials_.clear();
  file_ = saved;
}

// The shape of a value picks its kind: a number is a float, a string a texture, 4 numbers a
// vector, 16 a matrix. The names "shader" and "offsets" are reserved and never become ordinary
// properties.
void SceneLoader::loadMaterials(const Json& materials, const std::string& where) {
  if (!materials.is_object()) fail(where, "materials must be an object of name: properties");
  for (const auto& [name, props] : materials.items()) {
    Place place(*this, where + "/" + name);
    if (!props.is_object()) fail(where + "/" + name, "a material is an object of its properties");
    std::string shader = "Standard";
    // Looked up ahead of the property loop because the Material is constructed with its shader;
    // the key may thus stand anywhere in the object.
    if (auto it = props.find("shader"); it != props.end()) shader = string(*it, where + "/" + name + "/shader", "shader");
    auto m = std::make_shared<Material>(name, shader);
    for (const auto& [prop, value] : props.items()) {
      std::string at = where + "/" + name + "/" + prop;
      Place inner(*this, at);
      auto bad = [&] { fail(at, "a material property is a number, a string, or 4 or 16 numbers"); };
      if (prop == "shader") continue;
      if (prop == "offsets") {
        if (!value.is_object()) fail(at, "offsets is an object of texture: [x, y]");
        for (const auto& [tex, off] : value.items()) {
          glm::vec4 v = toVec(off, 2, bad);
          m->setTextureOffset(tex, glm::vec2(v));
        }
      } else if (value.is_number()) {
        float f = 0.0f;
        if (!finiteFloat(value, f)) bad();
        m->setFloat(prop, f);
      } else if (value.is_string()) {
        m->setTexture(prop, value.get<std::string>());
      } else if (value.is_array() && value.size() == 4) {
        m->setVector(prop, toVec(value, 4, bad));
      } else if (value.is_array() && value.size() == 16) {
        glm::mat4 mat(1.0f);
        // glm indexes a matrix by column first, so the 16 numbers are listed column by column:
        // number 13 goes to mat[3][1], the second entry of the last column.
        for (int i = 0; i < 16; ++i) {
          if (!finiteFloat(value[i], mat[i / 4][i % 4])) bad();
        }
        m->setMatrix(prop, mat);
      } else {
        bad();
      }
    }
    // Stored once all its properties have been read. A material of the same name read earlier in
    // the build is replaced, which lets the scene override its includes.
    sceneMaterials_[name] = m;
  }
}

// The scene's own materials hide library ones of the same name. An unknown name gives nullptr,
// which convert turns into a fault. Scene materials stay available until the next build clears
// them; library ones remain.
MaterialPtr SceneLoader::material(const std::string& name) {
  loadLibrary();
  if (auto it = sceneMaterials_.find(name); it != sceneMaterials_.end()) return it->second;
  if (auto it = materials_.find(name); it != materials_.end()) return it->second;
  return nullptr;
}

void SceneLoader::build(const Json& doc, const std::string& file) {
  // Has to come before sceneMaterials_ is filled, since loading the library passes through that
  // map and empties it.
  loadLibrary();
  file_ = file;
  // Drops what the previous build left behind, so ids, roots and prefabs of one scene cannot be
  // found from another. tables_ and palette_ are kept as caches across builds.
  pending_.clear();
  roots_.clear();
  ids_.clear();
  prefabs_.clear();
  sceneMaterials_.clear();
  deferred_.clear();
  if (!doc.is_object()) fail("top", "a scene file is a JSON object");

  // The parts stay parsed while the scene is built from them, read in place.
  // An include is a file name, or {"file": NAME, "keep": [CLASS...]}: only
  // the components of those classes come along (a town as scenery, without
  // what drives it).
  struct Part {
    Json doc;
    std::string path;
    // No value means that all components come along; an empty set means that none do.
    std::optional<std::set<std::string>> keep;
  };
  std::vector<Part> parts;
  const Json includes = doc.value("include", Json::array());
  if (!includes.is_array()) fail("include", "include is an array of scene file names");
  for (size_t i = 0; i < includes.size(); ++i) {
    const std::string at = "include[" + std::to_string(i) + "]";
    const Json& inc = includes[i];
    Part entry;
    if (inc.is_object()) {
      if (!inc.contains("file")) fail(at, "an include is a file name or {file, keep}");
      entry.path = "scenes/" + string(inc["file"], at + "/file", "an included file's name");
      if (inc.contains("keep")) {
        if (!inc["keep"].is_array()) fail(at + "/keep", "keep is a list of component classes");
        // Created before the names are read, so that "keep": [] differs from having no keep at
        // all.
        entry.keep.emplace();
        for (const auto& k : inc["keep"]) {
          if (!k.is_string() || !ClassRegistry::instance().find(k.get<std::string>())) {
            fail(at + "/keep", "keep names a component class: " + k.dump());
          }
          entry.keep->insert(k.get<std::string>());
        }
      }
    } else {
      entry.path = "scenes/" + string(inc, at, "an included file's name");
    }
    auto text = engine_.resources().loadText(entry.path);
    if (!text) fail(at, "cannot read " + entry.path);
    entry.doc = parseJson(*text, entry.path);
    parts.push_back(std::move(entry));
    // These references hold until the next push_back, which may move the parts; they are used just
    // within this turn of the loop.
    const Json& part = parts.back().doc;
    const std::string& path = parts.back().path;
    if (!part.is_object()) throw SceneError(path + ": top: a scene file is a JSON object");
    file_ = path;
    // Later definitions replace earlier ones, and the scene's own are added last, so they win over
    // those of its includes. An include list inside an included file is not followed.
    if (auto pre = part.find("prefabs"); pre != part.end() && pre->is_object()) {
      for (const auto& [name, p] : pre->items()) prefabs_[name] = p;
    }
    if (part.contains("materials")) loadMaterials(part["materials"], "materials");
    file_ = file;
  }
  if (auto pre = doc.find("prefabs"); pre != doc.end() && pre->is_object()) {
    for (const auto& [name, p] : pre->items()) prefabs_[name] = p;
  }
  if (doc.contains("materials")) loadMaterials(doc["materials"], "materials");

  // From here until the last field is set, components passed to deferAwake wait in deferred_.
  building_ = true;
  try {
    const Json objects = doc.value("objects", Json::array());
    if (!objects.is_array()) fail("objects", "objects is an array of objects");
    // The scene's own roots go in before the included ones. resolveObject takes the first root
    // whose name matches, so on equal names the scene's own object is found.
    for (const auto& node : objects) {
      roots_.push_back(buildObject(node, nullptr, ""));
    }
    for (const Part& part : parts) {
      file_ = part.path;
      // Points into parts, which no longer grows at this stage. It must be null again before parts
      // goes out of scope.
      keepOnly_ = part.keep ? &*part.keep : nullptr;
      auto partObjects = part.doc.find("objects");
      // An include without an objects list still serves as a source of prefabs and materials.
      if (partObjects == part.doc.end() || !partObjects->is_array()) continue;
      for (const auto& node : *partObjects) roots_.push_back(buildObject(node, nullptr, ""));
    }
    keepOnly_ = nullptr;
    file_ = file;
    // Waits until all the trees stand, so a field can refer to an object written later in the file
    // or brought in by an include.
    for (auto& p : pending_) applyFields(p);
  } catch (...) {
    // A failed build must not leave the loader marked as building, with keepOnly_ pointing into
    // the dying parts or with components still queued for awakening.
    building_ = false;
    keepOnly_ = nullptr;
    deferred_.clear();
    pending_.clear();
    throw;
  }
  building_ = false;
  std::vector<Component*> awaken;
  // The list is moved to a local first, so an awakening component that defers another or starts a
  // new load cannot change the vector being walked.
  awaken.swap(deferred_);
  pending_.clear();
  for (Component* c : awaken) engine_.awakeComponent(*c);
}

// Picks one column out of a table's rows: with rows [{"hp": 3}, {"hp": 5}] and column "hp" the
// result is [3, 5], in row order. A row lacking the column is a fault, so the result has as many
// entries as the table has rows.
Json SceneLoader::tableColumn(const Json& ref, const std::string& where) {
  std::string name = string(ref["$table"], where, "$table");
  std::string column;
  if (auto it = ref.find("column"); it != ref.end()) column = string(*it, where, "column");
  auto it = tables_.find(name);
  if (it == tables_.end()) {
    std::string path = "tables/" + name + ".json";
    auto text = engine_.resources().loadText(path);
    if (!text) fail(where, "no table " + path);
    Json rows = parseJson(*text, path);
    if (!rows.is_object() || !rows.contains("rows") || !rows["rows"].is_array()) {
      throw SceneError(path + ": a table is {\"rows\": [ {column: value, ...}, ... ]}");
    }
    // Cached once the shape has been checked; later references to the table do not read the file
    // again.
    it = tables_.emplace(name, rows["rows"]).first;
  }
  Json out = Json::array();
  for (size_t i = 0; i < it->second.size(); ++i) {
    const Json& row = it->second[i];
    if (!row.is_object()) throw SceneError("tables/" + name + ".json: rows[" + std::to_string(i) + "]: a row is an object");
    if (!row.contains(column)) fail(where, "row " + std::to_string(i) + " of table " + name + " has no '" + column + "'");
    out.push_back(row[column]);
  }
  return out;
}

glm::vec4 SceneLoader::paletteColour(const std::string& ref, const std::string& where) {
  // "name" or "name@alpha": a colour of tables/palette.json, the interface's one palette.
  if (!palette_) {
    const std::string path = "tables/palette.json";
    auto text = engine_.resources().loadText(path);
    if (!text) fail(where, "no palette " + path);
    Json doc = parseJson(*text, path);
    if (!doc.is_object() || !doc.contains("colours") || !doc["colours"].is_object()) {
      throw SceneError(path + ": a palette is {\"colours\": {name: [r, g, b, a], ...}}");
    }
    palette_ = doc["colours"];
  }
  const auto at = ref.find('@');
  const std::string name = ref.substr(0, at);
  auto it = palette_->find(name);
  if (it == palette_->end()) fail(where, "no colour '" + name + "' in the palette");
  glm::vec4 colour = toVec(*it, 4, [&] { fail(where, "the palette's '" + name + "' is not 4 numbers"); });
  if (at != std::string::npos) {
    try {
      colour.a = std::stof(ref.substr(at + 1));
    } catch (const std::exception&) {
      fail(where, "'" + ref + "': the alpha after @ is a number");
    }
  }
  return colour;
}

// Expands the prefab first, through prefabs built on other prefabs, and then lays the node's keys
// over it. Children are appended, components merged by class and other keys replaced. Children
// that name prefabs themselves stay as written until buildObject reaches them.
Json SceneLoader::expandPrefab(const Json& node, const std::string& where) {
  if (!node.is_object() || !node.contains("prefab")) return node;
  std::string name = string(node["prefab"], where, "prefab");
  auto it = prefabs_.find(name);
  if (it == prefabs_.end()) fail(where, "no prefab '" + name + "'");
  Json result = expandPrefab(it->second, where + " (prefab " + name + ")");
  for (const auto& [key, value] : node.items()) {
    if (key == "prefab") continue;
    if (key == "children") {
      if (!value.is_array() || (result.contains("children") && !result["children"].is_array())) {
        fail(where, "children is an array of objects");
      }
      if (!result.contains("children")) result["children"] = Json::array();
      for (const auto& c : value) result["children"].push_back(c);
    } else if (key == "components") {
      if (!value.is_object() || (result.contains("components") && !result["components"].is_object())) {
        fail(where, "components is an object of component classes");
      }
      if (!result.contains("components")) result["components"] = Json::object();
      for (const auto& [type, fields] : value.items()) {
        if (result["components"].contains(type)) {
          // A merge patch changes just the fields it names: {"speed": 3, "hp": 10} patched with
          // {"speed": 5} keeps hp at 10. A null removes the prefab's field, and an array replaces
          // the old one whole.
          result["components"][type].merge_patch(fields);
        } else {
          result["components"][type] = fields;
        }
      }
    } else {
      result[key] = value;
    }
  }
  return result;
}

// Creates one object with its transform, tag and id, adds its components without their fields,
// then recurses into its children. A root's place is its name; below that names are joined, as in
// "Town/Gate".
Object* SceneLoader::buildObject(const Json& raw, Object* parent, const std::string& parentWhere) {
  if (!raw.is_object()) fail(parentWhere.empty() ? "objects" : parentWhere, "an object is a JSON object");
  // Only a prefab's object is copied; a plain one is read where it stands
  // (copying every subtree at every level made big scenes slow to load).
  Json expanded;
  if (raw.contains("prefab")) expanded = expandPrefab(raw, parentWhere.empty() ? "objects" : parentWhere);
  const Json& node = raw.contains("prefab") ? expanded : raw;
  if (!node.contains("name") || !node["name"].is_string()) fail(parentWhere + "/?", "an object needs a name");
  std::string name = node["name"].get<std::string>();
  std::string where = parentWhere.empty() ? name : parentWhere + "/" + name;
  Place place(*this, where);

  Object* o = engine_.createObject(name, nullptr);
  if (auto it = node.find("active"); it != node.end()) o->setActive(boolean(*it, where, "active"));
  auto badVec = [&] { fail(where, "position, rotation and scale are arrays of 3 numbers"); };
  if (node.contains("position")) o->transform().setLocalPosition(glm::vec3(toVec(node["position"], 3, badVec)));
  if (node.contains("rotation")) o->transform().setLocalRotation(eulerDegrees(glm::vec3(toVec(node["rotation"], 3, badVec))));
  if (node.contains("scale")) {
    // A single number scales evenly: 2 becomes (2, 2, 2).
    if (node["scale"].is_number()) {
      float scale = 0.0f;
      if (!finiteFloat(node["scale"], scale)) badVec();
      o->transform().setLocalScale(glm::vec3(scale));
    } else {
      o->transform().setLocalScale(glm::vec3(toVec(node["scale"], 3, badVec)));
    }
  }
  if (node.contains("tag")) o->setTag(string(node["tag"], where, "tag"));
  if (node.contains("id")) {
    std::string id = string(node["id"], where, "id");
    // ids_ spans the scene and its includes, so an id must be unique over both. A prefab that
    // carries an id can be placed twice only if one placement overrides it.
    if (ids_.count(id)) fail(where, "id '" + id + "' is used twice");
    ids_[id] = o;
  }
  if (parent) o->setParent(parent);

  if (auto components = node.find("components"); components != node.end()) {
    if (!components->is_object()) fail(where, "components is an object of component classes");
    for (const auto& [type, fields] : components->items()) {
      const ClassInfo* info = ClassRegistry::instance().find(type);
      // Tested before the keep filter, so an unknown class is a fault even where it would have
      // been left out.
      if (!info) fail(where, "no component class '" + type + "'");
      if (keepOnly_ && !keepOnly_->count(type)) continue;
      Component* c = o->addComponent(*info);
      // The fields are copied because node may refer to the local expanded, which is gone by the
      // time applyFields runs.
      pending_.push_back(PendingComponent{c, o, fields, where + "/" + type});
    }
  }
  if (auto children = node.find("children"); children != node.end()) {
    if (!children->is_array()) fail(where, "children is an array of objects");
    for (const auto& child : *children) buildObject(child, o, where);
  }
  // Catches misspelt keys, which would otherwise be ignored without a word. "comment" is accepted
  // and has no effect.
  for (const auto& [key, value] : node.items()) {
    static const char* known[] = {"name", "id", "tag", "active", "position", "rotation", "scale", "components",
                                  "children", "prefab", "comment"};
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) fail(where, "unknown key '" + key + "'");
  }
  return o;
}

// A path is the object itself ("" or "."), an id ("#door"), relative when it starts with "." or
// "..", or else begins with a root's name. From an object under Town, "../Gate" goes up to Town
// and then down to its child Gate.
Object* SceneLoader::resolveObject(const std::string& path, Object* self, const std::string& where) {
  if (path.empty() || path == ".") return self;
  if (path[0] == '#') {
    auto it = ids_.find(path.substr(1));
    if (it == ids_.end()) fail(where, "no object with id '" + path.substr(1) + "'");
    return it->second;
  }
  std::vector<std::string> parts;
  std::stringstream ss(path);
  for (std::string part; std::getline(ss, part, '/');) parts.push_back(part);
  Object* at = nullptr;
  size_t i = 0;
  if (parts[0] == "." || parts[0] == "..") {
    at = self;
  } else {
    for (Object* r : roots_) {
      if (r->name() == parts[0]) {
        at = r;
        break;
      }
    }
    if (!at) fail(where, "no object '" + path + "' (no root named '" + parts[0] + "')");
    // The root's name is used up. A relative path keeps i at 0, so the loop below handles its
    // first step too.
    i = 1;
  }
  for (; i < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    if (parts[i] == "..") {
      at = at->parent();
      if (!at) fail(where, "'" + path + "' climbs above the scene");
      continue;
    }
    Object* next = at->child(parts[i]);
    if (!next) fail(where, "no object '" + path + "' ('" + at->name() + "' has no child '" + parts[i] + "')");
    at = next;
  }
  return at;
}

// Turns JSON into the Value a field of this kind holds. List entries come back through here with
// element set, which switches to the field's elementKind. A null gives an empty Value whatever the
// kind, and leaves it to checkLimits to object.
Value SceneLoader::convert(const FieldInfo& f, const Json& j, Object* self, const std::string& where, bool element) {
  FieldKind kind = element ? f.elementKind : f.kind;
  Place place(*this, where);
  auto bad = [&](const char* expected) { fail(where, std::string("expected ") + expected); };
  if (j.is_null()) return Value();
  if (!element && kind == FieldKind::List && j.is_object() && j.contains("$table")) {
    // The column is a plain array without "$table", so the second pass goes on to the List case.
    return convert(f, tableColumn(j, where), self, where, false);
  }
  switch (kind) {
    case FieldKind::Bool:
      if (j.is_boolean()) return Value(j.get<bool>());
      // Whole numbers are accepted too: 0 is false and any other int true.
      if (j.is_number_integer()) return Value(wholeNumber(j, where) != 0);
      bad("true or false");
      return Value();
    case FieldKind::Int:
      return Value(wholeNumber(j, where));
    case FieldKind::Float: {
      float v = 0.0f;
      if (!finiteFloat(j, v)) bad("a number within the range of a float");
      return Value(v);
    }
    case FieldKind::String:
      if (!j.is_string()) bad("a string");
      return Value(j.get<std::string>());
    case FieldKind::Vec2:
      return Value(glm::vec2(toVec(j, 2, [&] { bad("2 numbers"); })));
    case FieldKind::Vec3:
      return Value(glm::vec3(toVec(j, 3, [&] { bad("3 numbers"); })));
    case FieldKind::Vec4:
      if (j.is_string()) return Value(paletteColour(j.get<std::string>(), where));
      return Value(toVec(j, 4, [&] { bad("4 numbers or a colour of the palette"); }));
    case FieldKind::Quat:
      return Value(eulerDegrees(glm::vec3(toVec(j, 3, [&] { bad("3 angles in degrees"); }))));
    case FieldKind::Object:
      if (!j.is_string()) bad("an object path");
      return Value(ObjRef(resolveObject(j.get<std::string>(), self, where)));
    case FieldKind::Component: {
      if (!j.is_string()) bad("an object path");
      Object* o = resolveObject(j.get<std::string>(), self, where);
      for (const auto& c : o->components()) {
        // The first component the field accepts is taken, in the object's own order.
        if (f.accepts && f.accepts(*c)) return Value(AnyComponentRef{ObjRef(o), c.get()});
      }
      fail(where, "'" + o->name() + "' has no component of the field's type");
      return Value();
    }
    case FieldKind::Material: {
      if (!j.is_string()) bad("a material name");
      // This is the shared material; applyFields makes the copies that mesh renderers need.
      MaterialPtr m = material(j.get<std::string>());
      if (!m) fail(where, "no material '" + j.get<std::string>() + "'");
      return Value(m);
    }
    case FieldKind::Sprite: {
      auto sprite = std::make_shared<Sprite>();
      if (j.is_string()) {
        sprite->texture = j.get<std::string>();
        sprite->rect = glm::vec4(0, 0, 64, 64);
        sprite->textureSize = glm::vec2(64, 64);
      } else if (j.is_object()) {
        // Parts not given keep the values a new Sprite starts with, unlike the string form above,
        // which sets a 64 by 64 area.
        if (auto t = j.find("texture"); t != j.end()) sprite->texture = string(*t, where, "texture");
        if (j.contains("rect")) sprite->rect = toVec(j["rect"], 4, [&] { bad("rect: 4 numbers"); });
        if (j.contains("textureSize")) sprite->textureSize = glm::vec2(toVec(j["textureSize"], 2, [&] { bad("textureSize: 2 numbers"); }));
      } else {
        bad("a picture path or {texture, rect, textureSize}");
      }
      return Value(SpritePtr(sprite));
    }
    case FieldKind::Enum: {
      if (j.is_number_integer()) return Value(wholeNumber(j, where));
      if (!j.is_string() || !f.enumInfo) bad("an enumeration name");
      const auto& names = f.enumInfo->names;
      // A name becomes its index in the list: with names Low and High, "High" gives 1.
      for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == j.get<std::string>()) return Value(static_cast<int>(i));
      }
      fail(where, "'" + j.get<std::string>() + "' is not a " + f.enumInfo->name);
      return Value();
    }
    case FieldKind::List: {
      if (!j.is_array()) bad("a list");
      ValueList out;
      for (size_t i = 0; i < j.size(); ++i) out.push_back(convert(f, j[i], self, where + "[" + std::to_string(i) + "]", true));
      return Value(std::move(out));
    }
    // applyFields handles click lists itself and does not send them here.
    case FieldKind::Bindings:
      break;
  }
  return Value();
}

// A null arrives as an empty Value, not as a list, so it fails both notEmpty and a fixed length.
// Both bounds are inclusive and apply to ints; floats are not compared.
void SceneLoader::checkLimits(const FieldInfo& f, const Value& v, const std::string& where) const {
  const bool isList = v.is<ValueList>();
  if (f.notEmpty && (!isList || v.as<ValueList>().empty())) fail(where, "'" + f.name + "' may not be empty");
  if (f.length && (!isList || v.as<ValueList>().size() != *f.length)) {
    fail(where, "'" + f.name + "' holds " + std::to_string(*f.length) + " entries" +
                    (isList ? ", not " + std::to_string(v.as<ValueList>().size()) : ""));
  }
  auto check = [&](const Value& n, const std::string& at) {
    if (n.is<int>() && f.atLeast && n.as<int>() < *f.atLeast) {
      fail(at, std::to_string(n.as<int>()) + " is below the least value " + std::to_string(*f.atLeast));
    }
    if (n.is<int>() && f.atMost && n.as<int>() > *f.atMost) {
      fail(at, std::to_string(n.as<int>()) + " is above the greatest value " + std::to_string(*f.atMost));
    }
    if (n.is<std::string>() && !f.oneOf.empty() &&
        std::find(f.oneOf.begin(), f.oneOf.end(), n.as<std::string>()) == f.oneOf.end()) {
      std::string known;
      for (const auto& t : f.oneOf) known += (known.empty() ? "" : ", ") + t;
      fail(at, "'" + n.as<std::string>() + "' is not one of " + known);
    }
  };
  if (!isList) return check(v, where);
  const ValueList& list = v.as<ValueList>();
  // Entries are checked one by one: with a least value of 1, the list [3, 0] faults at index 1.
  for (size_t i = 0; i < list.size(); ++i) check(list[i], where + "[" + std::to_string(i) + "]");
}

// Needs the finished object trees, since paths are resolved here. A value is converted, then
// checked, then set, so one that breaks a limit never reaches the component.
void SceneLoader::applyFields(PendingComponent& p) {
  const ClassInfo& info = p.component->classInfo();
  if (!p.data.is_object()) fail(p.where, "a component's fields are a JSON object");
  for (const auto& [name, value] : p.data.items()) {
    std::string where = p.where + "/" + name;
    Place place(*this, where);
    if (name == "enabled") {
      p.component->setEnabled(boolean(value, where, "enabled"));
      continue;
    }
    if (name == "comment") continue;
    const FieldInfo* f = info.field(name);
    if (!f) fail(where, "'" + info.name + "' has no field '" + name + "'");
    if (f->kind == FieldKind::Bindings) {
      Bindings* target = nullptr;
      // Click lists have a home on Button and Toggle; on another component target stays null and
      // the field is a fault.
      if (auto* b = dynamic_cast<Button*>(p.component)) target = &b->onClick;
      if (auto* t = dynamic_cast<Toggle*>(p.component)) target = &t->onValueChanged;
      if (!target || !value.is_array()) fail(where, "a click list is an array of {target, call, arg}");
      for (size_t i = 0; i < value.size(); ++i) {
        const Json& e = value[i];
        std::string at = where + "[" + std::to_string(i) + "]";
        if (!e.is_object()) fail(at, "a click is an object {target, call, arg}");
        Binding b;
        // Without a target, the click acts on the component's own object.
        std::string targetPath = ".", call;
        if (auto t = e.find("target"); t != e.end()) targetPath = string(*t, at, "target");
        if (auto c = e.find("call"); c != e.end()) call = string(*c, at, "call");
        Object* targetObject = resolveObject(targetPath, p.object, at);
        // Splits at the first dot: "Door.open" gives class "Door" and operation "open".
        auto dot = call.find('.');
        if (dot == std::string::npos) fail(at, "call is written Class.operation");
        std::string cls = call.substr(0, dot), opName = call.substr(dot + 1);
        for (const auto& c : targetObject->components()) {
          if (c->classInfo().name == cls) b.targetClass = &c->classInfo();
        }
        if (!b.targetClass) fail(at, "'" + targetObject->name() + "' has no component '" + cls + "'");
        b.op = b.targetClass->op(opName);
        if (!b.op) fail(at, "'" + cls + "' has no operation '" + opName + "'");
        bool hasArg = e.contains("arg");
        // True in the two mismatched cases: an operation without an argument that was given one,
        // and one that needs an argument but got none.
        if ((b.op->arg == ArgKind::None) == hasArg) {
          fail(at, "'" + call + (hasArg ? "' takes no argument" : "' needs an argument"));
        }
        if (hasArg) {
          const Json& a = e["arg"];
          // Whole numbers are tried before floats because finiteFloat accepts them as well: 2
          // stays an int, while 2.5 becomes a float.
          if (a.is_boolean()) b.arg = Value(a.get<bool>());
          else if (a.is_number_integer()) b.arg = Value(wholeNumber(a, at + "/arg"));
          else if (float v = 0.0f; finiteFloat(a, v)) b.arg = Value(v);
          else if (a.is_string()) b.arg = Value(a.get<std::string>());
          else fail(at, "arg is a number, a string or true/false");
        }
        b.target = ObjRef(targetObject);
        target->push_back(std::move(b));
      }
      continue;
    }
    Value v = convert(*f, value, p.object, where, false);
    checkLimits(*f, v, where);
    // Renderers own their material instances: repainting one never repaints another.
    // A list written as null, or a null entry, stays empty rather than copied.
    if (f->kind == FieldKind::List && f->elementKind == FieldKind::Material && v.is<ValueList>() &&
        dynamic_cast<MeshRenderer*>(p.component)) {
      ValueList copies;
      for (const Value& m : v.as<ValueList>()) {
        const bool isMaterial = m.is<MaterialPtr>() && m.as<MaterialPtr>();
        copies.push_back(isMaterial ? Value(MaterialPtr(std::make_shared<Material>(*m.as<MaterialPtr>()))) : Value());
      }
      v = Value(std::move(copies));
    }
    f->set(*p.component, v);
  }
  // checkLimits sees just the fields that were written, so a fixed-length field left out
  // altogether has to be caught here.
  for (const FieldInfo& f : info.fields) {
    if (f.length && !p.data.contains(f.name)) fail(p.where, "'" + info.name + "' needs its field '" + f.name + "'");
  }
  // Applied last, so the engine's overrides win over the scene's values on all components of the
  // class. They skip convert and checkLimits, and names that match no field are passed over.
  auto overrides = engine_.fieldOverrides().find(info.name);
  if (overrides == engine_.fieldOverrides().end()) return;
  for (const auto& [name, value] : overrides->second) {
    if (const FieldInfo* f = info.field(name)) f->set(*p.component, value);
  }
}

}  // namespace bd
