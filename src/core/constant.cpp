/*
 * Carries the game's requests to the host activity and brings the success of videos and purchases
 * back. Queries log the stored field, then return a fixed answer in test mode, a fresh host answer
 * on Android, or the stored field elsewhere. openVideo and pay store the caller's callback first,
 * then either run it at once or call the host, in which case it waits in its CallbackList until
 * that list is invoked. Callers come in through bridge(), which needs awake to have run.
 */
#include "core/constant.h"

#include <stdexcept>

#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"

namespace bd {

Ref<Constant> Constant::instance;

// Throws when there is no instance, so callers may use the reference without a check.
Constant& Constant::bridge() {
  if (Constant* live = instance.get()) return *live;
  throw NoBridgeError("no native bridge: the first scene of the build must hold the object with the Constant component");
}

namespace {

std::string boolText(bool b) { return b ? "True" : "False"; }

// Queries answer something, but scripts and click lists only need them asked:
// register them as operations that drop the answer.
template <class R>
void addQuery(ClassBuilder<Constant>& c, const char* name, R (Constant::*query)()) {
  // The member pointer is captured by value because the lambda outlives this call. The cast holds
  // since the operation is registered on Constant's own builder.
  c.info().ops.push_back(OpInfo{name, ArgKind::None, [query](Component& self, const Value&) {
                                  (static_cast<Constant&>(self).*query)();
                                }});
}

}  // namespace

void CallbackList::replace(std::function<void()> callback) {
  // Allocates a new function object and leaves the old one untouched, so a listener that is
  // running at this moment stays intact.
  listener_ = std::make_shared<const std::function<void()>>(std::move(callback));
}

void CallbackList::invoke() const {
  // Held by a copy: the callback may itself make a new request and replace us.
  auto listener = listener_;
  // Two cases are skipped: no listener was ever set, or the stored std::function is empty, and
  // calling that would throw.
  if (listener && *listener) (*listener)();
}

void Constant::describe(ClassBuilder<Constant>& c) {
  c.field("isTest", &Constant::isTest);
  c.field("nStatus", &Constant::nStatus);
  c.field("bAdProj", &Constant::bAdProj);
  c.field("bReward", &Constant::bReward);
  c.field("bOrder", &Constant::bOrder);
  c.field("sChannel", &Constant::sChannel);
  c.field("nAge", &Constant::nAge);
  addQuery(c, "getReward", &Constant::getReward);
  addQuery(c, "getOrder", &Constant::getOrder);
  addQuery(c, "getChannel", &Constant::getChannel);
  addQuery(c, "getAge", &Constant::getAge);
  addQuery(c, "getStatus", &Constant::getStatus);
  addQuery(c, "getAdProj", &Constant::getAdProj);
  c.op("clickAge", &Constant::clickAge);
  c.op("clickYS", &Constant::clickYS);
  c.op("moreGame", &Constant::moreGame);
  c.op("exit", &Constant::exit);
  c.op("changeState", &Constant::changeState);
  c.op("showTip", &Constant::showTip);
  // The registered names openVideo and pay lead to the ForCheck variants, which supply the
  // callback themselves.
  c.op("openVideo", &Constant::openVideoForCheck);
  c.op("pay", &Constant::payForCheck);
}

void Constant::awake() {
  log().write("Constant Start");
  // A further Constant that awakes while the first is alive leaves instance alone, so its own
  // fields are not the ones bridge() serves.
  if (!instance) {
    instance = this;
    // instance is static and would otherwise outlast the engine whose component it refers to.
    engine().addShutdownHook([] { instance = Ref<Constant>(); });
  }
}

bool Constant::onDevice() const { return !isTest && host().isAndroid(); }

Activity& Constant::getAndroidJo() {
  Activity* activity = host().currentActivity();
  if (!activity) throw std::runtime_error("Constant: the host has no current activity");
  return *activity;
}

void Constant::androidJni(const std::string& name) { getAndroidJo().call(name); }

bool Constant::getReward() {
  // Logged before the host is asked, so the line shows the previous value and can differ from the
  // one returned.
  log().write("getReward：" + boolText(bReward));
  // Test mode answers without looking at the field: bReward starts out true, yet the result here
  // is false.
  if (isTest) return false;
  if (host().isAndroid()) bReward = getAndroidJo().callBool("getReward");
  return bReward;
}

bool Constant::getOrder() {
  log().write("getOrder：" + boolText(bOrder));
  if (isTest) return false;
  if (host().isAndroid()) bOrder = getAndroidJo().callBool("getOrder");
  return bOrder;
}

std::string Constant::getChannel() {
  log().write("getChannel：" + sChannel);
  // Health takes "none" as a channel without the advisory, so test mode goes straight on to the
  // loading screen.
  if (isTest) return "none";
  if (host().isAndroid()) sChannel = getAndroidJo().callString("getChannel");
  return sChannel;
}

int Constant::getAge() {
  log().write("getAge：" + std::to_string(nAge));
  if (isTest) return 18;
  if (host().isAndroid()) nAge = getAndroidJo().callInt("getAge");
  return nAge;
}

int Constant::getStatus() {
  log().write("getStatus" + std::to_string(nStatus));
  if (isTest) return 0;
  if (host().isAndroid()) nStatus = getAndroidJo().callInt("getStatus");
  return nStatus;
}

bool Constant::getAdProj() {
  log().write("getAdProj" + boolText(bAdProj));
  if (isTest) return false;
  if (host().isAndroid()) bAdProj = getAndroidJo().callBool("getAdProj");
  return bAdProj;
}

void Constant::clickAge() {
  log().write("clickAge");
  if (onDevice()) androidJni("clickAge");
}

void Constant::clickYS() {
  if (isTest) return;
  log().write("clickYS");
  if (host().isAndroid()) androidJni("clickYS");
}

void Constant::moreGame() {
  log().write("moreGame");
  if (onDevice()) androidJni("moreGame");
}

void Constant::exit() {
  log().write("exit");
  // Test mode quits directly even on Android, without the host's exit flow.
  if (isTest) {
    engine().quit();
  } else if (host().isAndroid()) {
    androidJni("exit");  // the host runs its own exit flow
  } else {
    // The desktop has no host to run an exit flow: a confirmed quit ends the game itself.
    engine().quit();
  }
}

void Constant::openVideo(std::function<void()> call) {
  log().write("openVideo");
  // Stored before the branch because both paths depend on it: invoke runs it right below, and on
  // the device the host's answer finds it later.
  rewardEvent.replace(std::move(call));
  if (!onDevice()) {
    rewardEvent.invoke();
    return;
  }
  getAndroidJo().call("openVideo");
}

void Constant::pay(int num, std::function<void()> call) {
  log().write("pay" + std::to_string(num));
  orderEvent.replace(std::move(call));
  if (!onDevice()) {
    orderEvent.invoke();
    return;
  }
  getAndroidJo().call("pay", num);
}

void Constant::changeState(int num) {
  log().write("changeState" + std::to_string(num));
  if (onDevice()) getAndroidJo().call("changeState", num);
}

void Constant::showTip(std::string s) {
  if (isTest) return;
  log().write("showTip：" + s);
  if (host().isAndroid()) getAndroidJo().call("showTip", s);
}

void Constant::openVideoForCheck() {
  // The callback captures the log and not this component, so it does not need the component when
  // it finally runs.
  DevLog& devLog = log();
  openVideo([&devLog] { devLog.write("video success callback"); });
}

void Constant::payForCheck(int num) {
  DevLog& devLog = log();
  pay(num, [&devLog] { devLog.write("purchase success callback"); });
}

BD_REGISTER(Constant)

}  // namespace bd
