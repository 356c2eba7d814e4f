/*
 * Writes the active scene's name and then every root object's tree as indented text. Each object
 * prints its own line, then its components with their field values, then its children one level
 * deeper.
 */
#include "app/automation/scene_dump.h"

#include <ostream>

#include "app/automation/script.h"
#include "app/automation/selector.h"
#include "platform/component.h"
#include "platform/engine.h"

namespace bd {

namespace {

void dumpObject(const Object& o, int depth, std::ostream& out) {
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out << indent << quoteWord(o.name());
  if (o.tag() != "Untagged") out << " tag=" << quoteWord(o.tag());
  if (!o.activeSelf()) out << " (inactive)";
  else if (!o.activeInHierarchy()) out << " (inactive parent)";
  // Tested at the root only, so the mark is not repeated down the tree.
  if (depth == 0 && o.sceneHandle() == -1) out << " (kept across loads)";
  out << "\n";
  for (const auto& c : o.components()) {
    out << indent << "  " << c->classInfo().name;
    if (!c->enabled()) out << " (disabled)";
    for (const FieldInfo& f : c->classInfo().fields) {
      // formatValue quotes texts, so a value with spaces stays distinct from the next field.
      out << " " << f.name << "=" << formatValue(f.get(*c), f.kind, f.enumInfo, f.elementKind);
    }
    out << "\n";
  }
  for (const Object* child : o.children()) dumpObject(*child, depth + 1, out);
}

}  // namespace

void dumpScene(Engine& engine, std::ostream& out) {
  out << "scene " << quoteWord(engine.scenes().activeName()) << "\n";
  for (const Object* root : engine.roots()) dumpObject(*root, 0, out);
}

}  // namespace bd
