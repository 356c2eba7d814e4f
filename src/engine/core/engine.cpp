/*
 * Owns the objects and drives them frame by frame. Waking a component enters it in the per-class
 * and callback lists and queues its start; each frame then delivers messages, runs fixed steps
 * with physics, updates, timers and late updates, and renders. Destroying an object or asking for
 * another scene just leaves a mark, acted on at the end of the frame, so the lists do not shrink
 * while they are being walked. Timers and references hold an object's control block, which
 * outlives the object and tells them when it is gone.
 */
#include "platform/engine.h"

#include <algorithm>
#include <unordered_set>

#include "platform/host.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "engine/core/scene_loader.h"

namespace bd {

namespace {
// Scheduled calls fall due when the clock is within this of their time, so a
// 3-second delay fires on frame 180 at 60 frames a second despite rounding.
constexpr double kTimerSlack = 1e-6;
// A slow frame runs at most this many physics steps; the rest is dropped.
}  // namespace

Engine::Engine(EngineServices services) : services_(services) {
  if (!services_.physics) {
    ownPhysics_ = makeBasicPhysics();
    physics_ = ownPhysics_.get();
  } else {
    // The caller keeps ownership of physics it supplies; physics_ is the pointer used in both
    // cases.
    physics_ = services_.physics;
  }
  loader_ = std::make_unique<SceneLoader>(*this);
  scenes_.onUnknownScene = [this](const std::string& name) {
    if (services_.log) services_.log->write("scene '" + name + "' is not in the build; the load was ignored");
  };
}

Engine::~Engine() {
  for (auto& hook : shutdownHooks_) hook();
  // Objects go before the services they may use while being torn down.
  objects_.clear();
}

Object* Engine::createObject(std::string name, Object* parent) {
  auto owned = std::make_unique<Object>(*this, std::move(name), nextInstanceId_++);
  Object* object = owned.get();
  object->sceneHandle_ = currentSceneHandle_;
  objects_.push_back(std::move(owned));
  byName_.emplace(object->name(), object);
  treeChanged();
  // A root needs the explicit refresh: setParent(nullptr) would return at once, as the parent is
  // already null, and the object would not become active.
  if (parent) {
    object->setParent(parent);
  } else {
    object->refreshActiveInHierarchy(true);
  }
  return object;
}

void Engine::destroy(Object* object) {
  if (!object || object->destroyPending_) return;
  // Marked before the children are visited, so a repeated call, or one for a child already queued,
  // does nothing. The whole subtree is hidden from find() at once, but its memory stays until
  // endFrame().
  object->destroyPending_ = true;
  destroyQueue_.push_back(object);
  for (Object* c : object->children()) destroy(c);
}

Object* Engine::find(std::string_view name) const {
  Object* best = nullptr;
  auto [begin, end] = byName_.equal_range(std::string(name));
  for (auto it = begin; it != end; ++it) {
    Object* o = it->second;
    if (!o->activeInHierarchy() || o->destroyPending()) continue;
    // Ids rise with creation, so among namesakes the oldest active object wins whatever the map's
    // order. With ids 4 and 9 the answer is 4, or 9 while 4 is inactive.
    if (!best || o->instanceId() < best->instanceId()) best = o;
  }
  return best;
}

std::vector<Object*> Engine::allObjects() const {
  std::vector<Object*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_) {
    if (!o->destroyPending()) out.push_back(o.get());
  }
  return out;
}

std::vector<Object*> Engine::roots() const {
  std::vector<Object*> out;
  for (const auto& o : objects_) {
    if (!o->parent() && !o->destroyPending()) out.push_back(o.get());
  }
  return out;
}

void Engine::keepAcrossLoads(Object* object) {
  if (!object) return;
  while (object->parent()) object = object->parent();
  std::vector<Object*> stack{object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // Handle -1 is what applySceneLoad() spares. The whole tree from the root down gets it, since
    // a kept child could not outlive its parent's removal intact.
    o->sceneHandle_ = -1;
    for (Object* c : o->children()) stack.push_back(c);
  }
}

Object* Engine::instantiate(const Object& original, Object* parent) {
  Object* copy = createObject(original.name(), parent ? parent : original.parent());
  copy->setTag(original.tag());
  copy->transform().setLocalPosition(original.transform().localPosition());
  copy->transform().setLocalRotation(original.transform().localRotation());
  copy->transform().setLocalScale(original.transform().localScale());
  bool wasActive = original.activeSelf();
  // The copy stays inactive while it is filled, so awake() does not run before the fields and
  // children are in place. Restoring the flag at the end wakes the finished tree from the top
  // down.
  copy->setActive(false);
  for (const auto& c : original.components()) {
    Component* made = copy->addComponent(c->classInfo());
    for (const FieldInfo& f : c->classInfo().fields) f.set(*made, f.get(*c));
    made->enabled_ = c->enabled();
  }
  // Child copies set their own active flag too, but remain inactive in the hierarchy until this
  // copy is switched on.
  for (Object* child : original.children()) instantiate(*child, copy);
  copy->setActive(wasActive);
  return copy;
}

void Engine::buildFromText(const std::string& json, const std::string& file) { loader_->loadText(json, file); }

// ---------------------------------------------------------------- lifecycle

void Engine::onObjectActivated(Object& object) {
  for (auto& c : object.components()) {
    if (!c->awoken_) {
      awakeComponent(*c);
    } else if (c->enabled_ && !c->started_ && !c->startQueued_) {
      // Reached when an object was switched off after awake() but before its start(): runStarts()
      // passed it over, so it has to be queued again.
      c->startQueued_ = true;
      startQueue_.push_back(c.get());
    }
  }
}

void Engine::onComponentEnabled(Component& c) {
  if (c.awoken_ && c.object_->activeInHierarchy() && !c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
}

void Engine::awakeComponent(Component& c) {
  if (c.awoken_) return;
  // While a scene is being built the loader takes the component and awoken_ stays false, so a
  // later call here still does the full work.
  if (loader_->building()) {
    loader_->deferAwake(c);
    return;
  }
  // Set before awake() runs, so a nested call cannot wake or register the component twice.
  // Registration also comes first, which lets awake() find its own component through
  // componentsOf().
  c.awoken_ = true;
  registerCallbacks(c);
  c.awake();
  // Tested after awake(), which may have disabled the component, deactivated its object or already
  // caused it to be queued. A disabled component is thus awoken but not started.
  if (c.enabled_ && c.object_->activeInHierarchy() && !c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
}

const std::vector<Component*>& Engine::componentsOf(const ClassInfo& info) const {
  static const std::vector<Component*> none;
  auto it = byClass_.find(&info);
  return it == byClass_.end() ? none : it->second;
}

namespace {

// Whether o (and, with below, anything under it) holds a component of
// watch's classes.
template <class Watch>
bool holds(const Watch& watch, const Object& o, bool below) {
  for (const auto& c : o.components()) {
    if (watch.covers(c->classInfo())) return true;
  }
  if (!below) return false;
  for (const Object* child : o.children()) {
    if (holds(watch, *child, true)) return true;
  }
  return false;
}

}  // namespace

void Engine::structureTouched(const Object& o) {
  for (StructureWatch* w : {&physicsWatch_, &interfaceWatch_}) {
    // A version moves just when the touched object holds a class the watch covers, so other
    // changes do not disturb whoever compares versions.
    if (holds(*w, o, false)) ++w->version;
  }
}

void Engine::subtreeTouched(const Object& o) {
  for (StructureWatch* w : {&physicsWatch_, &interfaceWatch_}) {
    if (holds(*w, o, true)) ++w->version;
  }
}

void Engine::registerCallbacks(Component& c) {
  structureTouched(c);
  byClass_[c.info_].push_back(&c);
  ++componentsVersion_;
  const CallbackMask& m = c.info_->callbacks;
  if (m.update) updateList_.push_back(&c);
  if (m.lateUpdate) lateUpdateList_.push_back(&c);
  if (m.fixedUpdate) fixedUpdateList_.push_back(&c);
}

void Engine::onObjectRenamed(Object& object, const std::string& oldName) {
  treeChanged();
  auto [begin, end] = byName_.equal_range(oldName);
  for (auto it = begin; it != end; ++it) {
    // Several objects may share the old name, so the entry is picked by pointer; erasing by name
    // would drop the others as well.
    if (it->second == &object) {
      byName_.erase(it);
      break;
    }
  }
  byName_.emplace(object.name(), &object);
}

// ---------------------------------------------------------------- timers

void Engine::invoke(Component& component, const OpInfo& op, double seconds, Value arg) {
  timers_.push(Timer{time_.time() + seconds, timerSequence_++, component.object().control(), &component, &op,
                     std::move(arg), nullptr});
}

void Engine::startWait(Component& component, double seconds, std::function<void()> then) {
  timers_.push(Timer{time_.time() + seconds, timerSequence_++, component.object().control(), &component, nullptr,
                     {}, std::move(then)});
}

void Engine::runTimers() {
  // Calls numbered from here on were made during this pass. Without this limit, an operation that
  // schedules itself with zero delay would keep the loop going for ever.
  const long firstNew = timerSequence_;
  const double now = time_.time() + kTimerSlack;
  std::vector<Timer> later;
  while (!timers_.empty() && timers_.top().due <= now) {
    Timer t = timers_.top();
    timers_.pop();
    if (t.sequence >= firstNew) {
      // Scheduled during this pass: it waits for the next frame.
      later.push_back(std::move(t));
      continue;
    }
    // Checked before the component pointer is used, as the component goes with its object. A
    // merely disabled component still gets its call.
    if (!t.alive->object) continue;  // its object was destroyed
    if (t.op) {
      t.op->call(*t.component, t.arg);
    } else {
      t.then();
    }
  }
  for (auto& t : later) timers_.push(std::move(t));
}

// ---------------------------------------------------------------- messages

void Engine::sendMessage(std::string target, std::string method, std::string arg) {
  messages_.push_back(Message{std::move(target), std::move(method), std::move(arg)});
}

void Engine::deliverMessages() {
  if (services_.host) services_.host->pump();
  std::deque<Message> batch;
  // Messages sent by the handlers land in the emptied queue and wait for the next frame, while
  // those queued during the pump are in this batch.
  batch.swap(messages_);
  for (const Message& m : batch) {
    Object* target = find(m.target);
    if (!target) {
      log().write("message " + m.method + " for missing object " + m.target + " dropped");
      continue;
    }
    for (const auto& c : target->components()) {
      const OpInfo* op = c->classInfo().op(m.method);
      if (op) op->call(*c, op->arg == ArgKind::None ? Value() : Value(m.arg));
    }
  }
}

// ---------------------------------------------------------------- frame

void Engine::launch(int firstScene) {
  applySceneLoad(firstScene);
  launched_ = true;
  for (LaunchHooks::Hook hook : LaunchHooks::all()) hook(*this);
}

void Engine::runStarts() {
  // A start() may create or enable further components; the loop goes on until they have started
  // too. Swapping the queue out keeps their additions from disturbing the batch being walked.
  while (!startQueue_.empty()) {
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    for (Component* c : batch) {
      // Cleared even when the start is skipped, so that enabling or activating the component later
      // can queue it again.
      c->startQueued_ = false;
      if (c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->start();
    }
  }
}

void Engine::frame(double unscaledDt) {
  time_.beginFrame(unscaledDt);
  deliverMessages();
  runStarts();

  fixedAccumulator_ += unscaledDt * time_.timeScale();
  const double step = time_.fixedDeltaTime();
  int steps = 0;
  // Fixed steps consume scaled time, and the remainder carries over: with a step of 0.02 s, a
  // frame of 0.05 s runs two steps and leaves 0.01 s. At time scale 0 nothing accumulates.
  while (fixedAccumulator_ + kTimerSlack >= step && steps < kMaxFixedStepsPerFrame) {
    time_.inFixedStep_ = true;
    const size_t n = fixedUpdateList_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = fixedUpdateList_[i];
      if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
    }
    physics_->step(*this, static_cast<float>(step));
    time_.inFixedStep_ = false;
    fixedAccumulator_ -= step;
    ++steps;
  }
  // At the step limit a backlog of more than one step is cleared, so one slow frame does not
  // burden the next ones; a smaller remainder is kept.
  if (steps == kMaxFixedStepsPerFrame && fixedAccumulator_ > step) fixedAccumulator_ = 0.0;
  runStarts();

  // The count is taken once and the list read by index, because an update may add components and
  // make the vector reallocate. A component created here starts before the late updates and gets
  // its first update next frame.
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->update();
  }
  runTimers();
  runStarts();

  const size_t m = lateUpdateList_.size();
  for (size_t i = 0; i < m; ++i) {
    Component* c = lateUpdateList_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
  }
  renderer_->render(*this);
  endFrame();
}

void Engine::endFrame() {
  input_.endFrame();
  if (!destroyQueue_.empty()) {
    std::vector<Object*> doomed;
    doomed.swap(destroyQueue_);
    for (Object* o : doomed) destroyNow(o);
    // Must come before the objects are freed: the test reads each component's object.
    compactCallbackLists();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<Object>& o) { return o->destroyPending(); }),
                   objects_.end());
  }
  // The switch waits until the frame's callbacks are over, so none of them loses its object
  // halfway.
  if (scenes_.pending_) {
    int index = *scenes_.pending_;
    scenes_.pending_.reset();
    applySceneLoad(index);
  }
  if (services_.prefs) services_.prefs->tick(time_.unscaledTime());
}

void Engine::destroyNow(Object* o) {
  treeChanged();
  structureTouched(*o);
  for (auto& c : o->components()) {
    // Runs while the control block still points at the object, so references to it work inside
    // onDisable().
    if (c->awoken_ && c->isActiveAndEnabled()) c->onDisable();
  }
  auto [begin, end] = byName_.equal_range(o->name());
  for (auto it = begin; it != end; ++it) {
    if (it->second == o) {
      byName_.erase(it);
      break;
    }
  }
  // A parent that is going as well keeps its child list, which disappears with it.
  if (o->parent() && !o->parent()->destroyPending()) {
    auto& siblings = o->parent()->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
  }
  o->control_->object = nullptr;  // references and timers see it gone from now on
}

void Engine::compactCallbackLists() {
  auto gone = [](Component* c) { return c->object_->destroyPending(); };
  for (auto* list : {&updateList_, &lateUpdateList_, &fixedUpdateList_, &startQueue_}) {
    list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
  }
  for (auto& [info, list] : byClass_) list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
  ++componentsVersion_;
}

void Engine::applySceneLoad(int index) {
  const SceneEntry* entry = scenes_.at(index);
  // An unknown index leaves the current scene running.
  if (!entry) {
    log().write("no scene with build index " + std::to_string(index));
    return;
  }
  // The old scene goes, except what was kept across loads.
  for (const auto& o : objects_) {
    if (o->sceneHandle() != -1 && !o->destroyPending()) {
      o->destroyPending_ = true;
      destroyNow(o.get());
    }
  }
  compactCallbackLists();
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<Object>& o) { return o->destroyPending(); }),
                 objects_.end());
  destroyQueue_.clear();
  if (services_.prefs) services_.prefs->flush();

  // Raised before loading, so the objects the loader creates carry the new scene's handle.
  ++currentSceneHandle_;
  scenes_.activeName_ = entry->name;
  scenes_.activeIndex_ = index;
  loader_->load(*entry);
  ++scenes_.loadsCompleted_;
}

}  // namespace bd
