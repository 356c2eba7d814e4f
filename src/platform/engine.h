#pragma once
// The engine: owns the scene objects, runs the frame, and hands components
// the services they were given. docs/ARCHITECTURE.md describes the frame.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/input.h"
#include "platform/render_settings.h"
#include "platform/renderer.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace bd {

class PrefStore;
class DevLog;
class Host;
class Random;
class Resources;
class PhysicsWorld;
class SceneLoader;
class ScreenCapture;
class ClipLibrary;
class Desktop;

// The services an engine is given; the caller owns them.
struct EngineServices {
  PrefStore* prefs = nullptr;
  DevLog* log = nullptr;
  Host* host = nullptr;
  Random* random = nullptr;
  Resources* resources = nullptr;
  PhysicsWorld* physics = nullptr;  // null: the built-in one
  Desktop* desktop = nullptr;       // the desktop's settings and key bindings; null: none
};

class Engine {
 public:
  explicit Engine(EngineServices services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- services
  Time& time() { return time_; }
  PrefStore& prefs() { return *services_.prefs; }
  DevLog& log() { return *services_.log; }
  Host& host() { return *services_.host; }
  Random& random() { return *services_.random; }
  Resources& resources() { return *services_.resources; }
  PhysicsWorld& physics() { return *physics_; }
  Input& input() { return input_; }
  Audio& audio() { return audio_; }
  // Draws each frame after lateUpdate; the one that draws nothing until a window sets one.
  Renderer& renderer() { return *renderer_; }
  void setRenderer(Renderer* renderer) { renderer_ = renderer ? renderer : &nullRenderer_; }
  // The sound device (Audio::output); the silent one until a window sets one.
  void setAudioOutput(AudioOutput* output) { audio_.setOutput(output); }
  RenderSettings& renderSettings() { return renderSettings_; }
  // The game's animation clips, read from the resources on first use (animation_clips.h).
  const std::shared_ptr<const ClipLibrary>& clipCache() const { return clips_; }
  void setClipCache(std::shared_ptr<const ClipLibrary> clips) { clips_ = std::move(clips); }
  Scenes& scenes() { return scenes_; }
  // Null when the run has no desktop settings.
  Desktop* desktop() { return services_.desktop; }

  // --- objects
  Object* createObject(std::string name, Object* parent = nullptr);
  // Destroys the object and its children at the end of the frame; their
  // pending delayed calls and routines are dropped.
  void destroy(Object* object);
  // An active object by name, anywhere in the loaded scenes.
  Object* find(std::string_view name) const;
  // Every object, active or not (kept across loads and the current scene).
  std::vector<Object*> allObjects() const;
  std::vector<Object*> roots() const;
  void keepAcrossLoads(Object* object);
  // Copies an object with its children and components (prefab instances).
  Object* instantiate(const Object& original, Object* parent = nullptr);

  // Every component of class T (active or not), in creation order.
  template <class T>
  std::vector<T*> findAll() const;
  template <class T>
  T* findFirst() const;
  // Every awoken component of exactly this class, in creation order (fast; no casts).
  const std::vector<Component*>& componentsOf(const ClassInfo& info) const;
  // Grows whenever a component joins or leaves those lists: what keeps its own
  // list drawn from them knows when to draw it again.
  unsigned long componentsVersion() const { return componentsVersion_; }
  // Grows whenever a component of a watched class appears or goes, is
  // switched on or off (itself or through its object), or its object gets a
  // new parent: the physics watches its own classes and rebuilds its picture
  // of the scene only then, not when the interface flips its widgets.
  // Code that changes a watched component's fields once it is running (a
  // collider's size, a body's kind) says so with structureTouched.
  void watchStructureOf(const ClassInfo& info) { physicsWatch_.add(info); }
  unsigned long structureVersion() const { return physicsWatch_.version; }
  // The same for the interface's classes (the widgets that hold or steer the
  // keyboard focus), apart from the physics': a picture that flips every
  // frame moves neither.
  void watchInterfaceOf(const ClassInfo& info) { interfaceWatch_.add(info); }
  unsigned long interfaceVersion() const { return interfaceWatch_.version; }
  void structureTouched(const Component& c) {
    physicsWatch_.touch(c.classInfo());
    interfaceWatch_.touch(c.classInfo());
  }
  void structureTouched(const Object& o);  // any of its components
  // Grows whenever an object comes, gets a new parent or name, or is
  // destroyed: what finds objects by path may keep what it found until then.
  unsigned long treeVersion() const { return treeVersion_; }
  void treeChanged() { ++treeVersion_; }
  void subtreeTouched(const Object& o);    // any component of it and all below

  // Adds the objects of scene JSON to the current scene (tests, tools). Throws SceneError.
  void buildFromText(const std::string& json, const std::string& file);
  SceneLoader& loader() { return *loader_; }

  // A frame runs at most this many physics steps; time past them is dropped
  // (a stall is not caught up in a burst).
  static constexpr int kMaxFixedStepsPerFrame = 8;

  // --- time-driven calls
  void invoke(Component& component, const OpInfo& op, double seconds, Value arg = {});
  void startWait(Component& component, double seconds, std::function<void()> then);
  size_t pendingCalls() const { return timers_.size(); }

  // --- host messages, delivered between frames to the active object named target
  void sendMessage(std::string target, std::string method, std::string arg = {});

  // --- running
  // Loads the first scene of the build and runs the launch hooks.
  void launch(int firstScene = 0);
  // One frame of unscaledDt seconds (see docs/ARCHITECTURE.md for the order).
  void frame(double unscaledDt);
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Developer mode (--dev): developer-only keys such as the wipe-all key work.
  bool devMode() const { return devMode_; }
  void setDevMode(bool on) { devMode_ = on; }

  // Scene values replaced at load for every component of a class (the build's
  // choice of host answers, tests). Applied after the scene's own values.
  void overrideField(const std::string& className, const std::string& field, Value value) {
    overrides_[className][field] = std::move(value);
  }
  const std::map<std::string, std::map<std::string, Value>>& fieldOverrides() const { return overrides_; }

  // Hooks run when the engine shuts down (the game's singletons reset here).
  void addShutdownHook(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }
  // Screenshots of the drawn frame; the window backend sets one, headless has none.
  void setScreenCapture(ScreenCapture* capture) { screenCapture_ = capture; }
  ScreenCapture* screenCapture() const { return screenCapture_; }

  // Internal, for Object and Component.
  void onObjectActivated(Object& object);
  void onComponentEnabled(Component& component);
  void onObjectRenamed(Object& object, const std::string& oldName);
  void awakeComponent(Component& component);

 private:
  struct Timer {
    double due;
    long sequence;
    std::shared_ptr<ObjectControl> alive;
    Component* component;
    const OpInfo* op;  // null for a wait routine
    Value arg;
    std::function<void()> then;
  };
  struct TimerLater {
    bool operator()(const Timer& a, const Timer& b) const {
      return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
  };
  struct Message {
    std::string target, method, arg;
  };

  void runStarts();
  void runTimers();
  void deliverMessages();
  void endFrame();
  void applySceneLoad(int index);
  void destroyNow(Object* object);
  void registerCallbacks(Component& component);
  void compactCallbackLists();
  void setTriggerInFixedStep(bool inStep) { time_.inFixedStep_ = inStep; }

  EngineServices services_;
  std::unique_ptr<PhysicsWorld> ownPhysics_;
  PhysicsWorld* physics_ = nullptr;
  Time time_;
  Input input_;
  Audio audio_;
  class NullRenderer : public Renderer {
   public:
    void render(Engine&) override {}
  };
  NullRenderer nullRenderer_;
  Renderer* renderer_ = &nullRenderer_;
  RenderSettings renderSettings_;
  std::shared_ptr<const ClipLibrary> clips_;
  Scenes scenes_;
  std::unique_ptr<SceneLoader> loader_;

  std::vector<std::unique_ptr<Object>> objects_;
  std::unordered_multimap<std::string, Object*> byName_;
  std::vector<Object*> destroyQueue_;
  int nextInstanceId_ = 1;
  int currentSceneHandle_ = 1;

  std::vector<Component*> startQueue_;
  std::vector<Component*> updateList_, lateUpdateList_, fixedUpdateList_;
  std::unordered_map<const ClassInfo*, std::vector<Component*>> byClass_;
  bool callbackListsDirty_ = false;

  std::priority_queue<Timer, std::vector<Timer>, TimerLater> timers_;
  long timerSequence_ = 0;
  std::deque<Message> messages_;
  double fixedAccumulator_ = 0.0;
  bool launched_ = false;
  bool quitRequested_ = false;
  bool devMode_ = false;
  unsigned long componentsVersion_ = 0;
  struct StructureWatch {
    std::vector<const ClassInfo*> classes;
    unsigned long version = 0;
    bool covers(const ClassInfo& info) const {
      for (const ClassInfo* w : classes) {
        if (w == &info) return true;
      }
      return false;
    }
    void add(const ClassInfo& info) {
      if (!covers(info)) classes.push_back(&info);
      ++version;
    }
    void touch(const ClassInfo& info) {
      if (covers(info)) ++version;
    }
  };
  StructureWatch physicsWatch_, interfaceWatch_;
  unsigned long treeVersion_ = 0;
  ScreenCapture* screenCapture_ = nullptr;
  std::map<std::string, std::map<std::string, Value>> overrides_;
  std::vector<std::function<void()>> shutdownHooks_;
};

template <class T>
std::vector<T*> Engine::findAll() const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (o->destroyPending()) continue;
    for (const auto& c : o->components()) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  return out;
}

template <class T>
T* Engine::findFirst() const {
  for (const auto& o : objects_) {
    if (o->destroyPending()) continue;
    for (const auto& c : o->components()) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
  }
  return nullptr;
}

}  // namespace bd
