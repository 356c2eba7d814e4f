/*
 * Provides two hosts: a plain desktop one without an activity, and one that plays an Android
 * device for the game. In the second, calls on the activity are recorded and answered from the
 * settings, and some also queue a message. The next pump hands those messages to the sink, while
 * UI tasks go through UiThread, which is a real thread or a plain queue depending on
 * BINDAY_THREADS.
 */
#include "platform/host.h"

#include <condition_variable>
#include <deque>

#include "platform/threads.h"

namespace bd {

namespace {

// currentActivity gives null here, so callers have to check it before use.
class DesktopHost : public Host {
 public:
  bool isAndroid() const override { return false; }
  Activity* currentActivity() override { return nullptr; }
  void setMessageSink(MessageSink) override {}
  std::vector<HostCall> calls() const override { return {}; }
  void clearCalls() override {}
};

#if BINDAY_THREADS
// A thread standing for the Android UI thread: tasks run there in order.
class UiThread {
 public:
  UiThread() : thread_([this] { run(); }) {}
  ~UiThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
  }
  void drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough, since the running task has already left it; busy_ covers that
    // one. A task must not call drain itself, as it would wait for its own end.
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Stopping takes effect only once the queue is empty, so tasks already posted still run
      // before the destructor's join returns.
      if (tasks_.empty() && stopping_) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      busy_ = true;
      // The lock is released while the task runs, so that the task can post another one without
      // deadlocking.
      lock.unlock();
      task();
      lock.lock();
      busy_ = false;
      if (tasks_.empty()) idle_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  bool busy_ = false;
  // Declared last because the constructor starts run at once, and run uses the members above,
  // which must be built by then.
  std::thread thread_;
};
#else
// Without threads the UI thread's tasks run, in order, between frames.
class UiThread {
 public:
  void post(std::function<void()> task) { tasks_.push_back(std::move(task)); }
  void drain() {
    // The queue is checked again after each task, so a task posted by another runs in the same
    // drain.
    while (!tasks_.empty()) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      task();
    }
  }

 private:
  std::deque<std::function<void()>> tasks_;
};
#endif

class SimulatedActivity;

class SimulatedHost : public Host {
 public:
  explicit SimulatedHost(SimulatedHostSettings settings);
  bool isAndroid() const override { return true; }
  Activity* currentActivity() override;
  void setMessageSink(MessageSink sink) override { sink_ = std::move(sink); }
  void pump() override {
#if !BINDAY_THREADS
    ui_.drain();
#endif
    // Answers queued during the last frame go out now, a frame after the request.
    std::deque<std::pair<std::string, std::string>> due;
    // Swapping first means that a request made from inside the sink queues its answer for the next
    // pump instead of growing the list being walked. Without a sink the due messages are dropped.
    due.swap(outbox_);
    for (auto& [method, arg] : due) {
      if (sink_) sink_(method, arg);
    }
  }
  void drainUiThread() override { ui_.drain(); }
  // Returns a copy made under the lock, because the UI thread may add to the list meanwhile.
  std::vector<HostCall> calls() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  void clearCalls() override {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

  void record(std::string method, std::string arg = {}) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(HostCall{std::move(method), std::move(arg)});
  }
  // The outbox has no lock of its own, unlike calls_, so this belongs on the thread that calls
  // pump.
  void answerLater(std::string message) {
    if (settings.autoSuccess) outbox_.emplace_back(std::move(message), std::string());
  }

  SimulatedHostSettings settings;
  UiThread ui_;

 private:
  MessageSink sink_;
  std::deque<std::pair<std::string, std::string>> outbox_;
  mutable std::mutex mutex_;  // the UI thread records toasts
  std::vector<HostCall> calls_;
  std::unique_ptr<SimulatedActivity> activity_;
};

class SimulatedActivity : public Activity {
 public:
  explicit SimulatedActivity(SimulatedHost& host) : host_(host) {}

  // The name is recorded before it is matched, so an unknown method still shows up in calls() and
  // answers false.
  bool callBool(const std::string& method) override {
    host_.record(method);
    const auto& s = host_.settings;
    if (method == "getReward") return s.reward;
    if (method == "getOrder") return s.order;
    if (method == "getAdProj") return s.adProj;
    return false;
  }
  int callInt(const std::string& method) override {
    host_.record(method);
    if (method == "getAge") return host_.settings.age;
    if (method == "getStatus") return host_.settings.status;
    return 0;
  }
  std::string callString(const std::string& method) override {
    host_.record(method);
    if (method == "getChannel") return host_.settings.channel;
    return {};
  }
  void call(const std::string& method) override {
    host_.record(method);
    // With autoSuccess off nothing is queued, and the game hears no answer to its request.
    if (method == "openVideo") host_.answerLater("RewardSuccess");
  }
  void call(const std::string& method, int arg) override {
    host_.record(method, std::to_string(arg));
    if (method == "pay") host_.answerLater("buySuccess");
  }
  void call(const std::string& method, const std::string& arg) override { host_.record(method, arg); }

  void runOnUiThread(std::function<void()> task) override { host_.ui_.post(std::move(task)); }
  void showToast(const std::string& text, bool shortDuration) override {
    host_.record(shortDuration ? "toast" : "toast-long", text);
  }
  void startActivity(const Intent& intent) override {
    auto it = intent.extras.find("android.intent.extra.TEXT");
    host_.record("startActivity", intent.action + " " + intent.type + " " +
                                      (it == intent.extras.end() ? std::string() : it->second));
  }

 private:
  SimulatedHost& host_;
};

// Defined after SimulatedActivity because creating one needs the complete type; so does the
// conversion to Activity* below.
SimulatedHost::SimulatedHost(SimulatedHostSettings s)
    : settings(std::move(s)), activity_(std::make_unique<SimulatedActivity>(*this)) {}

Activity* SimulatedHost::currentActivity() { return activity_.get(); }

}  // namespace

std::unique_ptr<Host> makeDesktopHost() { return std::make_unique<DesktopHost>(); }

std::unique_ptr<Host> makeSimulatedAndroidHost(SimulatedHostSettings settings) {
  return std::make_unique<SimulatedHost>(std::move(settings));
}

// Gives null for any other kind of host. The pointer leads into the host itself, so it lasts only
// as long as the host, and a change made through it shows in the next answer.
SimulatedHostSettings* simulatedSettings(Host& host) {
  auto* sim = dynamic_cast<SimulatedHost*>(&host);
  return sim ? &sim->settings : nullptr;
}

}  // namespace bd
