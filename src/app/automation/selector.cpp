/*
 * Parses selector text into a root and a list of steps, then walks them through the loaded scenes
 * to an object, a component, a value or nothing. parsePath looks only at the text; resolvePath
 * finds the root with resolveRoot and feeds each Target through applyStep to get the next.
 * Alongside runs a string with the path walked so far, which the error messages quote. A path that
 * cannot be followed throws PathError, while an empty reference, a list entry past the end or an
 * absent material property gives an Empty target. Targets hold plain pointers into the scenes, so
 * they must not outlive the objects they name.
 */
#include "app/automation/selector.h"

#include <cctype>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace bd {

namespace {

// The characters that begin a step and therefore end the name before them. An object, field or
// child name that contains one of them cannot be written in a path.
constexpr std::string_view kStepStart = ".[/";

// The words complete the messages of valueField, as in "X.pos is a vector of 3; it has no part
// 'w'".
const char* kindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "vector of 2";
    case FieldKind::Vec3: return "vector of 3";
    case FieldKind::Vec4: return "vector of 4";
    case FieldKind::Quat: return "rotation";
    case FieldKind::Object: return "object reference";
    case FieldKind::Component: return "component reference";
    case FieldKind::Material: return "material";
    case FieldKind::Sprite: return "picture";
    case FieldKind::Enum: return "enumeration";
    case FieldKind::List: return "list";
    case FieldKind::Bindings: return "click list";
  }
  // A kind that has no case above ends up here.
  return "value";
}

// Turns a field's value into where the path stands next.
Target classify(Value value, FieldKind kind, FieldKind elementKind, const EnumInfo* e, Component* owner,
                const FieldInfo* field, const std::string& where) {
  // References become the object or component they point to, so that the next step continues from
  // there, but they keep fromField and their value as well: a path that ends here still counts as
  // having ended at a field. The pointer is taken out before the value is moved into the target.
  Target t;
  t.fromField = true;
  t.valueKind = kind;
  t.elementKind = elementKind;
  t.enumInfo = e;
  t.owner = owner;
  t.field = field;
  if (kind == FieldKind::Object) {
    Object* o = value.is<ObjRef>() ? value.as<ObjRef>().get() : nullptr;
    t.value = std::move(value);
    if (!o) {
      t.kind = Target::Kind::Empty;
      // An empty reference is a result and not an error, since a script may check that a field is
      // none. It throws nothing even when more steps follow; resolvePath deals with those.
      t.why = where + " is none";
      return t;
    }
    t.kind = Target::Kind::Object;
    t.object = o;
    return t;
  }
  if (kind == FieldKind::Component) {
    Component* c = value.is<AnyComponentRef>() ? value.as<AnyComponentRef>().get() : nullptr;
    t.value = std::move(value);
    if (!c) {
      t.kind = Target::Kind::Empty;
      t.why = where + " is none";
      return t;
    }
    t.kind = Target::Kind::Component;
    t.component = c;
    // The component's object is set too, so that /NAME and /.. work from a component as they do
    // from an object.
    t.object = &c->object();
    return t;
  }
  t.kind = Target::Kind::Value;
  t.value = std::move(value);
  return t;
}

Target fieldOf(Component& c, const FieldInfo& f, const std::string& where) {
  return classify(f.get(c), f.kind, f.elementKind, f.enumInfo, &c, &f, where);
}

// A value read from something other than a component field: owner and field stay null, yet
// fromField is set, so it ends a path like a field does.
Target pseudo(Value v, FieldKind kind) {
  Target t;
  t.kind = Target::Kind::Value;
  t.fromField = true;
  t.value = std::move(v);
  t.valueKind = kind;
  return t;
}

// Things every object has, for paths that want them (@Truck.position.x).
bool objectPseudoField(Object& o, const std::string& name, Target& out) {
  // These values are computed at the moment of the call, and the target holds the result, not a
  // link to the transform. Note that scale is the local scale, while position, rotation and
  // eulerAngles have separate local forms.
  const Transform& tr = o.transform();
  if (name == "name") out = pseudo(Value(o.name()), FieldKind::String);
  else if (name == "tag") out = pseudo(Value(o.tag()), FieldKind::String);
  else if (name == "activeSelf") out = pseudo(Value(o.activeSelf()), FieldKind::Bool);
  else if (name == "activeInHierarchy") out = pseudo(Value(o.activeInHierarchy()), FieldKind::Bool);
  else if (name == "position") out = pseudo(Value(tr.position()), FieldKind::Vec3);
  else if (name == "localPosition") out = pseudo(Value(tr.localPosition()), FieldKind::Vec3);
  else if (name == "rotation") out = pseudo(Value(tr.rotation()), FieldKind::Quat);
  else if (name == "eulerAngles") out = pseudo(Value(toEulerDegrees(tr.rotation())), FieldKind::Vec3);
  else if (name == "localEulerAngles") out = pseudo(Value(toEulerDegrees(tr.localRotation())), FieldKind::Vec3);
  else if (name == "scale") out = pseudo(Value(tr.localScale()), FieldKind::Vec3);
  else return false;
  return true;
}

std::string componentNames(const Object& o) {
  std::string out;
  for (const auto& c : o.components()) out += (out.empty() ? "" : ", ") + c->classInfo().name;
  return out.empty() ? "none" : out;
}

// The order of the three searches decides what a name means: a component class first, then the
// first component with such a field, then the object's own properties. A component field called
// position therefore hides the transform's position. Within each search the order of components()
// decides, so of two components of one class the first is taken.
Target objectField(Object& o, const std::string& name, const std::string& where) {
  for (const auto& c : o.components()) {
    if (c->classInfo().name == name) {
      Target t;
      t.kind = Target::Kind::Component;
      t.component = c.get();
      t.object = &o;
      return t;
    }
  }
  for (const auto& c : o.components()) {
    if (const FieldInfo* f = c->classInfo().field(name)) return fieldOf(*c, *f, where + "." + name);
  }
  Target t;
  if (objectPseudoField(o, name, t)) return t;
  throw PathError("'" + o.name() + "' (at " + where + ") has no component with a field '" + name +
                  "' (its components: " + componentNames(o) + ")");
}

Target valueField(const Target& at, const std::string& name, const std::string& where) {
  const Value& v = at.value;
  // A letter's place in this string is its index in the data: z is 2, which a vector of 3 has and
  // a vector of 2 does not. The length test is needed because find also accepts longer pieces such
  // as "xy", and an empty name, both at 0.
  static const std::string kAxes = "xyzw";
  auto axis = [&](int count, const float* data) -> Target {
    auto i = kAxes.find(name);
    if (name.size() != 1 || i == std::string::npos || static_cast<int>(i) >= count) {
      throw PathError(where + " is a " + kindName(at.valueKind) + "; it has no part '" + name + "'");
    }
    return pseudo(Value(data[i]), FieldKind::Float);
  };
  if (v.is<glm::vec2>()) return axis(2, &v.as<glm::vec2>().x);
  if (v.is<glm::vec3>()) return axis(3, &v.as<glm::vec3>().x);
  if (v.is<glm::vec4>()) return axis(4, &v.as<glm::vec4>().x);
  if (v.is<glm::quat>()) {
    const glm::quat& q = v.as<glm::quat>();
    // Copied out by name, because the order in which glm stores a quaternion's parts depends on
    // its build settings.
    const float parts[4] = {q.x, q.y, q.z, q.w};
    return axis(4, parts);
  }
  if (at.valueKind == FieldKind::Material && v.is<MaterialPtr>() && v.as<MaterialPtr>()) {
    const Material& m = *v.as<MaterialPtr>();
    if (name == "name") return pseudo(Value(m.name()), FieldKind::String);
    if (name == "shader") return pseudo(Value(m.shader()), FieldKind::String);
    auto it = m.properties().find(name);
    if (it == m.properties().end()) {
      // Materials carry differing sets of properties, so an absent one gives Empty and can be
      // checked against none. Unknown names on other values throw.
      Target t;
      t.kind = Target::Kind::Empty;
      t.fromField = true;
      t.why = where + " has no property " + name;
      return t;
    }
    const auto& p = it->second;
    if (std::holds_alternative<float>(p)) return pseudo(Value(std::get<float>(p)), FieldKind::Float);
    // Given back as a vector of 4, so a further step such as .x can pick one part.
    if (std::holds_alternative<glm::vec4>(p)) return pseudo(Value(std::get<glm::vec4>(p)), FieldKind::Vec4);
    if (std::holds_alternative<std::string>(p)) return pseudo(Value(std::get<std::string>(p)), FieldKind::String);
    throw PathError(where + "." + name + " is a matrix; scripts do not read matrices");
  }
  if (at.valueKind == FieldKind::Sprite && v.is<SpritePtr>() && v.as<SpritePtr>()) {
    const Sprite& s = *v.as<SpritePtr>();
    if (name == "texture") return pseudo(Value(s.texture), FieldKind::String);
    if (name == "rect") return pseudo(Value(s.rect), FieldKind::Vec4);
    if (name == "textureSize") return pseudo(Value(s.textureSize), FieldKind::Vec2);
  }
  // Also reached by an unknown name on a picture, and by a material or picture whose pointer is
  // null.
  throw PathError(where + " is a " + std::string(kindName(at.valueKind)) + " value; it has no field '" + name + "'");
}

Target applyStep(const Target& at, const PathStep& step, const std::string& where) {
  switch (step.kind) {
    case PathStep::Kind::Field:
      if (at.kind == Target::Kind::Component) {
        Component& c = *at.component;
        // The component's own fields come first, then enabled, then whatever its object offers,
        // which includes sibling components and the transform. A class with its own field called
        // enabled therefore shows that field instead of the component's switch.
        if (const FieldInfo* f = c.classInfo().field(step.name)) return fieldOf(c, *f, where + "." + step.name);
        if (step.name == "enabled") return pseudo(Value(c.enabled()), FieldKind::Bool);
        try {
          return objectField(c.object(), step.name, where);
        } catch (const PathError&) {
          // objectField would report the object and its components; the script wrote a component,
          // so the message names its class.
          throw PathError("'" + c.classInfo().name + "' (at " + where + ") has no field '" + step.name + "'");
        }
      }
      if (at.kind == Target::Kind::Object) return objectField(*at.object, step.name, where);
      return valueField(at, step.name, where);
    case PathStep::Kind::Index: {
      if (at.kind != Target::Kind::Value || at.valueKind != FieldKind::List || !at.value.is<ValueList>()) {
        throw PathError(where + " is not a list");
      }
      const auto& list = at.value.as<ValueList>();
      std::string entry = where + "[" + std::to_string(step.index) + "]";
      // Valid entries run from 0 to size - 1. With 3 entries, [3] gives an Empty target whose why
      // says "has 3 entries", so a script can test for the end of a list without an error.
      if (step.index >= list.size()) {
        Target t;
        t.kind = Target::Kind::Empty;
        t.fromField = true;
        t.why = where + " has " + std::to_string(list.size()) + " entries";
        return t;
      }
      // The entry takes the list's element kind as its own kind, and the enumeration goes along so
      // that entries can be shown and compared by name. Reference entries are followed just as
      // reference fields are.
      return classify(list[step.index], at.elementKind, at.elementKind, at.enumInfo, nullptr, nullptr, entry);
    }
    case PathStep::Kind::Child: {
      // Values leave object null, so this turns them away, while components pass because their
      // object is set.
      if (!at.object) throw PathError(where + " is a value, not an object; it has no children");
      Object* child = at.object->child(step.name);
      if (!child) {
        std::string names;
        for (Object* c : at.object->children()) names += (names.empty() ? "" : ", ") + c->name();
        throw PathError("'" + at.object->name() + "' (at " + where + ") has no child '" + step.name + "' (its children: " +
                        (names.empty() ? "none" : names) + ")");
      }
      Target t;
      t.kind = Target::Kind::Object;
      t.object = child;
      return t;
    }
    case PathStep::Kind::Parent: {
      if (!at.object) throw PathError(where + " is a value, not an object; it has no parent");
      if (!at.object->parent()) throw PathError("'" + at.object->name() + "' (at " + where + ") has no parent");
      Target t;
      t.kind = Target::Kind::Object;
      t.object = at.object->parent();
      return t;
    }
  }
  return at;
}

Target resolveRoot(Engine& engine, const Path& path) {
  Target t;
  if (path.byName) {
    std::vector<Object*> found, active;
    for (Object* o : engine.allObjects()) {
      if (o->name() != path.root) continue;
      found.push_back(o);
      if (o->activeInHierarchy()) active.push_back(o);
    }
    if (found.empty()) throw PathError("no object named '" + path.root + "' in the loaded scenes");
    // One object of the name is taken whether active or not. Among several, the name still works
    // if exactly one is active in the hierarchy: of three with one active, that one is meant, but
    // with none or two active the name is ambiguous.
    if (found.size() > 1 && active.size() != 1) {
      throw PathError(std::to_string(found.size()) + " objects are named '" + path.root + "'");
    }
    t.kind = Target::Kind::Object;
    t.object = found.size() == 1 ? found[0] : active[0];
    return t;
  }
  const ClassInfo* info = ClassRegistry::instance().find(path.root);
  if (!info) throw PathError("no component class '" + path.root + "'");
  // Checked before the search, so a misspelt field is reported even if the scenes hold no such
  // component. The field lookups further down rely on it and use their pointers without a test.
  for (const auto& [field, text] : path.conditions) {
    if (!info->field(field)) throw PathError("'" + path.root + "' has no field '" + field + "'");
  }
  std::vector<Component*> all, matching;
  for (Object* o : engine.allObjects()) {
    for (const auto& c : o->components()) {
      // Compares the class entry itself, so a component registered under another class does not
      // count, even one derived from this class.
      if (&c->classInfo() != info) continue;
      all.push_back(c.get());
      bool ok = true;
      for (const auto& [field, text] : path.conditions) {
        const FieldInfo* f = info->field(field);
        // All conditions must hold. Without conditions ok stays true, so every component of the
        // class matches.
        ok = ok && valueMatches(f->get(*c), f->kind, f->enumInfo, text);
      }
      if (ok) matching.push_back(c.get());
    }
  }
  // Unlike objects found by name, several matches are not narrowed down to the active one.
  if (matching.size() == 1) {
    t.kind = Target::Kind::Component;
    t.component = matching[0];
    t.object = &matching[0]->object();
    return t;
  }
  if (all.empty()) throw PathError("no " + path.root + " component in the loaded scenes");
  // There are components but none fits, which takes at least one condition; the text therefore has
  // a } to cut at. The message lists what each component holds in the fields asked about, so the
  // right value can be read from it.
  if (matching.empty()) {
    std::string seen;
    for (Component* c : all) {
      std::string one;
      for (const auto& [field, text] : path.conditions) {
        const FieldInfo* f = info->field(field);
        one += (one.empty() ? "" : ",") + field + "=" + formatBareValue(f->get(*c), f->kind, f->enumInfo, f->elementKind);
      }
      seen += (seen.empty() ? "" : "; ") + one;
    }
    throw PathError("no " + path.text.substr(0, path.text.find('}') + 1) + " (the " + std::to_string(all.size()) + " " +
                    path.root + " components have " + seen + ")");
  }
  std::string objects;
  for (Component* c : matching) objects += (objects.empty() ? "" : ", ") + c->object().name();
  throw PathError(std::to_string(matching.size()) + " " + path.root + " components match (on " + objects +
                  "); pick one with " + path.root + "{FIELD=VALUE}");
}

}  // namespace

Path parsePath(std::string_view text) {
  Path p;
  p.text = std::string(text);
  if (text.empty()) throw PathError("empty selector");
  size_t i = 0;
  // Reads from i up to the first stop character or the end and leaves i on that character. The
  // result may be empty; the callers turn that into an error.
  auto readName = [&](std::string_view stops) {
    size_t start = i;
    while (i < text.size() && stops.find(text[i]) == std::string_view::npos) ++i;
    return std::string(text.substr(start, i - start));
  };
  if (text[0] == '@') {
    p.byName = true;
    ++i;
    p.root = readName(kStepStart);
    if (p.root.empty()) throw PathError("'" + p.text + "': @ is followed by an object name");
  } else {
    // Class names are identifiers; anything else ends the root.
    size_t start = i;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    p.root = std::string(text.substr(start, i - start));
    if (p.root.empty()) throw PathError("'" + p.text + "' does not start with a class name");
    if (i < text.size() && text[i] == '{') {
      // The first } closes the conditions, so a value cannot contain one, nor a comma, which
      // starts the next condition. Dots, slashes and brackets are fine in here, as steps are only
      // looked for after the }.
      size_t close = text.find('}', i);
      if (close == std::string_view::npos) throw PathError("'" + p.text + "': { without }");
      std::string_view inside = text.substr(i + 1, close - i - 1);
      size_t pos = 0;
      // With <= the empty piece after a trailing comma is still looked at and rejected, as is an
      // empty {}.
      while (pos <= inside.size()) {
        size_t comma = inside.find(',', pos);
        if (comma == std::string_view::npos) comma = inside.size();
        std::string_view part = inside.substr(pos, comma - pos);
        size_t eq = part.find('=');
        if (eq == std::string_view::npos || eq == 0) throw PathError("'" + p.text + "': inside {} write FIELD=VALUE");
        // Split at the first =, so a=b=c asks for field a with the value b=c. The value may be
        // empty, the field name may not.
        p.conditions.emplace_back(std::string(part.substr(0, eq)), std::string(part.substr(eq + 1)));
        pos = comma + 1;
      }
      i = close + 1;
    }
  }
  p.rootText = std::string(text.substr(0, i));
  while (i < text.size()) {
    char c = text[i++];
    PathStep step;
    // The parent step must be tested before the child step, since both begin with a slash. The two
    // dots count only at the end of the text or before another step: /../Door goes up and then
    // down to Door, while /..x falls through to the child branch and fails there on an empty name.
    if (c == '/' && text.substr(i, 2) == ".." && (i + 2 == text.size() || kStepStart.find(text[i + 2]) != std::string_view::npos)) {
      step.kind = PathStep::Kind::Parent;
      i += 2;
    } else if (c == '.' || c == '/') {
      step.kind = c == '.' ? PathStep::Kind::Field : PathStep::Kind::Child;
      step.name = readName(kStepStart);
      if (step.name.empty()) throw PathError("'" + p.text + "': a name must follow '" + std::string(1, c) + "'");
    } else if (c == '[') {
      size_t close = text.find(']', i);
      long long index = -1;
      if (close == std::string_view::npos || !parseWholeNumber(text.substr(i, close - i), index) || index < 0) {
        throw PathError("'" + p.text + "': a list entry is written [N] with N from 0");
      }
      step.kind = PathStep::Kind::Index;
      step.index = static_cast<size_t>(index);
      i = close + 1;
    } else {
      // Reached by text straight after a class name, a } or a ], such as the b in list[0]b.
      throw PathError("'" + p.text + "': unexpected '" + std::string(1, c) + "'");
    }
    p.steps.push_back(std::move(step));
  }
  return p;
}

Target resolvePath(Engine& engine, const Path& path) {
  Target at = resolveRoot(engine, path);
  // Extended only after a step has succeeded, so an error inside applyStep names the place the
  // step started from. For LevelManager.panel.text with an empty panel, the first step gives Empty
  // with "LevelManager.panel is none", and the loop stops before .text with that reason intact.
  std::string where = path.rootText;
  for (const PathStep& step : path.steps) {
    if (at.kind == Target::Kind::Empty) {
      // Whatever lay behind the empty step is not "none"; it is out of reach.
      at.fromField = false;
      break;
    }
    at = applyStep(at, step, where);
    switch (step.kind) {
      case PathStep::Kind::Field: where += "." + step.name; break;
      case PathStep::Kind::Index: where += "[" + std::to_string(step.index) + "]"; break;
      case PathStep::Kind::Child: where += "/" + step.name; break;
      case PathStep::Kind::Parent: where += "/.."; break;
    }
  }
  return at;
}

}  // namespace bd
