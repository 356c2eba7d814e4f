// Pointer, trigger and call commands: what a player's touch or the truck's
// collider would do to the scene, done between frames.
#include <climits>
#include <ostream>

#include "app/autoplay.h"
#include "app/automation/context.h"
#include "app/game_app.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace bd {

namespace {

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "nothing";
    case ArgKind::Bool: return "true or false";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a text";
  }
  return "?";
}

Value operationArg(const ScriptContext& ctx, const OpInfo& op, const std::string& name, const std::vector<Word>& a) {
  if (op.arg == ArgKind::None) {
    if (a.size() > 1) ctx.error(name + " takes no argument");
    return Value();
  }
  if (a.size() < 2) ctx.error(name + " needs an argument (" + argKindName(op.arg) + ")");
  const Word& w = a[1];
  switch (op.arg) {
    case ArgKind::Int: {
      long long n = ctx.intArg(w, "the argument");
      // The range is tested on the long long, before the cast: 2147483648 is refused here, where
      // the cast would have changed its value.
      if (n < INT_MIN || n > INT_MAX) ctx.error("the argument does not fit in 32 bits");
      return Value(static_cast<int>(n));
    }
    case ArgKind::Float: return Value(ctx.numberArg(w, "the argument"));
    case ArgKind::Bool: return Value(ctx.boolArg(w));
    default: return Value(w.text);
  }
}

// Builds the hint for call's error text, as "Component.operation" pairs joined by commas, or
// "none" when no component offers an operation.
std::string operationNames(const Object& o) {
  std::string names;
  for (const auto& c : o.components()) {
    for (const OpInfo& op : c->classInfo().ops) names += (names.empty() ? "" : ", ") + c->classInfo().name + "." + op.name;
  }
  return names.empty() ? "none" : names;
}

// The last step of the path is the operation and the steps before it say where to look, so it is
// cut off before the rest is resolved. ctx.fail reports a target that is not there and returns;
// ctx.error is for a command that makes no sense as written.
void call(ScriptContext& ctx, const std::vector<Word>& a) {
  Path path = ctx.pathArg(a[0]);
  if (path.steps.empty() || path.steps.back().kind != PathStep::Kind::Field) {
    ctx.error("call SEL.OPERATION: the last part names the operation");
  }
  std::string opName = path.steps.back().name;
  path.steps.pop_back();
  Target t = ctx.resolve(path);
  if (t.kind == Target::Kind::Empty) return ctx.fail("none: " + t.why);
  if (!t.object) ctx.error(a[0].text + ": " + formatTarget(t) + " is a value; it has no operations");
  Component* target = nullptr;
  const OpInfo* op = nullptr;
  if (t.component) {
    target = t.component;
    op = t.component->classInfo().op(opName);
    if (!op) ctx.error("'" + t.component->classInfo().name + "' has no operation '" + opName + "'");
  } else {
    // With just an object named, the first component in the object's order that has the operation
    // gets the call. When two components share an operation name, the path must name the component
    // to reach the later one.
    for (const auto& c : t.object->components()) {
      // Each miss sets op back to null, so op is still null after the loop exactly when no
      // component matched.
      if ((op = c->classInfo().op(opName))) {
        target = c.get();
        break;
      }
    }
    if (!op) ctx.error("'" + t.object->name() + "' has no operation '" + opName + "' (it has " + operationNames(*t.object) + ")");
  }
  // The argument is read after the lookup because its expected kind comes from the operation
  // found.
  Value arg = operationArg(ctx, *op, a[0].text, a);
  op->call(*target, arg);
}

// The object a path ends at, which must be active in the hierarchy; null after a FAIL.
Object* activeObject(ScriptContext& ctx, const Word& w) {
  // Shared by click, press, release, enter and leave, so that these do not act on an object the
  // player could not touch at that moment. Callers must return on null, as the failure has been
  // reported by then.
  Object* o = ctx.objectAt(ctx.resolve(w), w.text);
  if (o && !o->activeInHierarchy()) {
    ctx.fail("'" + o->name() + "' inactive");
    return nullptr;
  }
  return o;
}

// Goes straight to the Button on the object, with no screen position involved. An inactive object
// is a FAIL, while an object without a Button is an error in the script.
void click(ScriptContext& ctx, const std::vector<Word>& a) {
  Object* o = activeObject(ctx, a[0]);
  if (!o) return;
  Button* button = o->get<Button>();
  if (!button) ctx.error("'" + o->name() + "' has no Button");
  button->click();
}

void pointer(ScriptContext& ctx, const std::vector<Word>& a, bool down) {
  Object* o = activeObject(ctx, a[0]);
  if (!o) return;
  // The event goes to the live components of this one object. Press and release are separate
  // commands, so frames can pass between them while the key is held.
  eachLiveComponent(o, [down](Component& c) { down ? c.onPointerDown() : c.onPointerUp(); });
}

void toggle(ScriptContext& ctx, const std::vector<Word>& a) {
  Target t = ctx.resolve(a[0]);
  bool on = ctx.boolArg(a[1]);
  // The path may end at the Toggle itself or at the object that holds it; the object is asked for
  // its Toggle when the cast gives null.
  Toggle* toggle = t.component ? dynamic_cast<Toggle*>(t.component) : nullptr;
  if (!toggle) {
    Object* o = ctx.objectAt(t, a[0].text);
    if (!o) return;
    toggle = o->get<Toggle>();
    if (!toggle) ctx.error("'" + o->name() + "' has no Toggle");
  }
  toggle->set(on, true);
}

// An object carrying tag: one already in the scene (an active one first), or
// a hidden stand-in made for it.
Object& taggedObject(ScriptContext& ctx, const std::string& tag) {
  Engine& engine = ctx.engine();
  Object* inactive = nullptr;
  // An active match returns at once, while the first inactive one is kept until the whole list has
  // been seen. Otherwise an inactive object early in the list would win over an active one behind
  // it.
  for (Object* o : engine.allObjects()) {
    if (!o->compareTag(tag)) continue;
    if (o->activeInHierarchy()) return *o;
    if (!inactive) inactive = o;
  }
  if (inactive) return *inactive;
  // The map entry is held by reference, so the assignment below stores the new object under its
  // tag and a later command can use it again.
  ObjRef& probe = ctx.probes[tag];
  if (!probe) {
    Object* made = engine.createObject("probe " + tag);
    made->setTag(tag);
    made->setActive(false);
    probe = ObjRef(made);
  }
  return *probe;
}

void trigger(ScriptContext& ctx, const std::vector<Word>& a, bool enter) {
  Object* o = activeObject(ctx, a[0]);
  if (!o) return;
  Object& other = taggedObject(ctx, a[1].text);
  eachLiveComponent(o, [&](Component& c) { enter ? c.onTriggerEnter(other) : c.onTriggerExit(other); });
}

void set(ScriptContext& ctx, const std::vector<Word>& a) {
  Target t = ctx.resolve(a[0]);
  if (!t.fromField || !t.owner || !t.field) ctx.error(a[0].text + " is not a field of a component");
  const FieldInfo& f = *t.field;
  const Word& w = a[1];
  // The value is worked out completely before the write, so a word that cannot be read leaves the
  // field as it was.
  Value v;
  switch (f.kind) {
    case FieldKind::Bool: v = Value(ctx.boolArg(w)); break;
    case FieldKind::Int: v = Value(static_cast<int>(ctx.intArg(w, "VALUE"))); break;
    case FieldKind::Float: v = Value(ctx.numberArg(w, "VALUE")); break;
    case FieldKind::String: v = Value(w.text); break;
    case FieldKind::Enum: {
      bool found = false;
      // Names are tried before numbers, and a name's position becomes the value: the third name
      // gives 2. If no name matches, or the field has no name list, the word is read as a whole
      // number.
      for (size_t i = 0; f.enumInfo && i < f.enumInfo->names.size(); ++i) {
        if (f.enumInfo->names[i] == w.text) {
          v = Value(static_cast<int>(i));
          found = true;
        }
      }
      if (!found) v = Value(static_cast<int>(ctx.intArg(w, "VALUE")));
      break;
    }
    default:
      ctx.error("set writes bool, int, float, string and enumeration fields only");
  }
  f.set(*t.owner, v);
  ctx.engine().structureTouched(*t.owner);  // a collider's new size reaches the physics
}

// The bot drives from the next frame on; off hands the truck back to the player's controls.
void autoplay(ScriptContext& ctx, const std::vector<Word>& a) {
  if (a[0].quoted || (a[0].text != "on" && a[0].text != "off")) ctx.error("autoplay on|off, not '" + a[0].text + "'");
  const bool on = a[0].text == "on";
  AutoDriver* bot = ctx.engine().findFirst<AutoDriver>();
  // A driver is attached for "on" alone. With "off" and no driver in the scene, the command ends
  // quietly below.
  if (!bot && on) {
    bot = AutoDriver::attach(ctx.engine());
    // The report callback keeps this pointer after the command ends, so the stream must outlive
    // the driver's use of it.
    std::ostream* out = &ctx.out;
    bot->report = [out](const std::string& line) { *out << line << "\n"; };
  }
  if (!bot) return;
  bot->driving = on;
  if (!on) {
    // Stopping the driver does not by itself clear the truck's own autopilot flag, so it is
    // cleared here too.
    if (auto* truck = ctx.engine().findFirst<VehicleController>()) truck->autopilot = false;
  }
}

}  // namespace

// Each entry holds the usage text, the fewest and most words after the command, when it may run,
// and the handler. The handlers index a[0] and a[1] on the strength of these counts, so change
// both together.
void addActionCommands(CommandTable& t) {
  t["autoplay"] = {"autoplay on|off", 1, 1, When::AfterLaunch, autoplay};
  t["call"] = {"call SEL.OPERATION [ARG]", 1, 2, When::AfterLaunch, call};
  t["click"] = {"click SEL.FIELD", 1, 1, When::AfterLaunch, click};
  t["press"] = {"press SEL.FIELD", 1, 1, When::AfterLaunch,
                [](ScriptContext& ctx, const std::vector<Word>& a) { pointer(ctx, a, true); }};
  t["release"] = {"release SEL.FIELD", 1, 1, When::AfterLaunch,
                  [](ScriptContext& ctx, const std::vector<Word>& a) { pointer(ctx, a, false); }};
  t["toggle"] = {"toggle SEL.FIELD true|false", 2, 2, When::AfterLaunch, toggle};
  t["enter"] = {"enter SEL TAG", 2, 2, When::AfterLaunch,
                [](ScriptContext& ctx, const std::vector<Word>& a) { trigger(ctx, a, true); }};
  t["leave"] = {"leave SEL TAG", 2, 2, When::AfterLaunch,
                [](ScriptContext& ctx, const std::vector<Word>& a) { trigger(ctx, a, false); }};
  t["set"] = {"set SEL.FIELD VALUE", 2, 2, When::AfterLaunch, set};
}

}  // namespace bd
