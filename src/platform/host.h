#pragma once
// The host: the native part of the app around the game. On a phone it is the
// Android activity with the store's SDK (videos, purchases, channel, age,
// pages, exit flow, tips) and the Android framework (UI thread, toasts, the
// share flow). On the desktop there is none; tests use a simulated device.
//
// Two implementations (host.cpp): "desktop" (not Android; no activity) and
// "android-sim" (a simulated device whose answers come from settings, which
// records every call and answers videos and purchases with messages).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bd {

// An intent for the share flow.
struct Intent {
  std::string action;
  std::string type;
  std::map<std::string, std::string> extras;
};

// The current activity: SDK methods by name, plus the framework calls the game makes.
class Activity {
 public:
  virtual ~Activity() = default;
  virtual bool callBool(const std::string& method) = 0;
  virtual int callInt(const std::string& method) = 0;
  virtual std::string callString(const std::string& method) = 0;
  virtual void call(const std::string& method) = 0;
  virtual void call(const std::string& method, int arg) = 0;
  virtual void call(const std::string& method, const std::string& arg) = 0;

  // Runs task on the Android UI thread (a thread of its own, not the game's).
  virtual void runOnUiThread(std::function<void()> task) = 0;
  // Shows a short toast; must be called on the UI thread.
  virtual void showToast(const std::string& text, bool shortDuration) = 0;
  virtual void startActivity(const Intent& intent) = 0;
};

// What the simulated device answers, and when its videos and purchases succeed.
struct SimulatedHostSettings {
  bool reward = true;
  bool order = false;
  std::string channel = "xiaomi";
  int age = 8;
  int status = 0;
  bool adProj = true;
  // Videos and purchases succeed by themselves a frame later; otherwise only
  // when a test sends the message.
  bool autoSuccess = true;
};

// One call the host received, for checks.
struct HostCall {
  std::string method;
  std::string arg;  // empty when the call had none
};

class Host {
 public:
  // Messages the host sends to the game (method name, argument), delivered
  // between frames to the object that carries the bridge's receiver.
  using MessageSink = std::function<void(const std::string& method, const std::string& arg)>;

  virtual ~Host() = default;
  virtual bool isAndroid() const = 0;
  // The current activity, or null when there is none (desktop).
  virtual Activity* currentActivity() = 0;
  virtual void setMessageSink(MessageSink sink) = 0;
  // Called by the engine once per frame, between frames: pending answers go out.
  virtual void pump() {}
  // Waits for the UI thread to finish its queued work (tests, quit).
  virtual void drainUiThread() {}

  // Every call received since launch or clearCalls(), SDK and framework alike.
  virtual std::vector<HostCall> calls() const = 0;
  virtual void clearCalls() = 0;
};

std::unique_ptr<Host> makeDesktopHost();
std::unique_ptr<Host> makeSimulatedAndroidHost(SimulatedHostSettings settings);
// The simulated device's settings, when host is one (tests change them between runs).
SimulatedHostSettings* simulatedSettings(Host& host);

}  // namespace bd
