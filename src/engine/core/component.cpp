/*
 * Connects a component to the engine that runs it: switching it on or off, scheduling delayed
 * calls and reaching the shared services. Delayed calls look their operation up in the class
 * description first, then go to the engine's timers. That description is attached after the
 * component is created, so none of this is for a constructor.
 */
#include "platform/component.h"

#include <stdexcept>

#include "platform/engine.h"
#include "platform/log.h"

namespace bd {

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  engine().structureTouched(*this);
  if (enabled) {
    // Switching on may queue start(); it does not run it here.
    engine().onComponentEnabled(*this);
  } else if (awoken_ && object_->activeInHierarchy()) {
    // On an inactive object onDisable() has already run, when the object was deactivated, so it is
    // not repeated.
    onDisable();
  }
}

void Component::invoke(std::string_view operation, double seconds, Value arg) {
  const OpInfo* op = info_->op(operation);
  if (!op) {
    // A misspelt name is a programming error; say so loudly instead of dropping the call.
    throw std::logic_error("no operation '" + std::string(operation) + "' on " + info_->name);
  }
  engine().invoke(*this, *op, seconds, std::move(arg));
}

void Component::invokeMember(const std::string& key, double seconds, Value arg) {
  // Finds the operation by its member key, where invoke() goes by its public name; both end in the
  // same timer queue.
  const OpInfo* op = info_->opByMember(key);
  if (!op) throw std::logic_error("a delayed call on " + info_->name + " of an operation its describe() does not name");
  engine().invoke(*this, *op, seconds, std::move(arg));
}

void Component::startWait(double seconds, std::function<void()> then) {
  engine().startWait(*this, seconds, std::move(then));
}

Time& Component::time() const { return engine().time(); }
PrefStore& Component::prefs() const { return engine().prefs(); }
DevLog& Component::log() const { return engine().log(); }
Input& Component::input() const { return engine().input(); }
Audio& Component::audio() const { return engine().audio(); }
Host& Component::host() const { return engine().host(); }
Random& Component::random() const { return engine().random(); }
Resources& Component::resources() const { return engine().resources(); }
Scenes& Component::scenes() const { return engine().scenes(); }

}  // namespace bd
