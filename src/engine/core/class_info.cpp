/*
 * Keeps the descriptions through which components are handled by name. The registries own one
 * entry per class or enum, and a class entry finds its fields and operations through name indexes.
 * Registering a class moves its entry to the heap and then builds those indexes, so lookups work
 * once add() returns and the reference it gives stays valid as the map grows. A lookup of an
 * unknown name gives null.
 */
#include "platform/class_info.h"

#include <stdexcept>

namespace bd {

const FieldInfo* ClassInfo::field(std::string_view fieldName) const {
  auto it = fieldIndex_.find(std::string(fieldName));
  return it == fieldIndex_.end() ? nullptr : &fields[it->second];
}

const OpInfo* ClassInfo::op(std::string_view opName) const {
  auto it = opIndex_.find(std::string(opName));
  return it == opIndex_.end() ? nullptr : &ops[it->second];
}

const OpInfo* ClassInfo::opByMember(const std::string& key) const {
  for (const OpInfo& o : ops) {
    // An operation without a member name is passed over, so an empty key finds nothing.
    if (!o.member.empty() && o.member == key) return &o;
  }
  return nullptr;
}

void ClassInfo::index() {
  // The index holds positions in the vectors; when two entries share a name, the later one wins.
  for (size_t i = 0; i < fields.size(); ++i) fieldIndex_[fields[i].name] = i;
  for (size_t i = 0; i < ops.size(); ++i) opIndex_[ops[i].name] = i;
}

ClassRegistry& ClassRegistry::instance() {
  static ClassRegistry registry;
  return registry;
}

const ClassInfo& ClassRegistry::add(ClassInfo info) {
  if (classes_.count(info.name)) throw std::logic_error("component class registered twice: " + info.name);
  auto owned = std::make_unique<ClassInfo>(std::move(info));
  owned->index();
  const ClassInfo& ref = *owned;
  classes_.emplace(ref.name, std::move(owned));
  return ref;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
  std::vector<const ClassInfo*> out;
  for (const auto& [name, info] : classes_) out.push_back(info.get());
  return out;
}

EnumRegistry& EnumRegistry::instance() {
  static EnumRegistry registry;
  return registry;
}

const EnumInfo& EnumRegistry::add(EnumInfo info) {
  auto owned = std::make_unique<EnumInfo>(std::move(info));
  const EnumInfo& ref = *owned;
  // Unlike a class, an enum may be registered again: the new entry replaces the old one, and
  // references to the old one end here.
  enums_[ref.name] = std::move(owned);
  return ref;
}

const EnumInfo* EnumRegistry::find(std::string_view name) const {
  auto it = enums_.find(name);
  return it == enums_.end() ? nullptr : it->second.get();
}

}  // namespace bd
