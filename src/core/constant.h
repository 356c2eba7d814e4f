#pragma once
// The native bridge: the one road from the game to the host SDK (videos,
// purchases, store channel, age rating, pages, exit flow, tips). Every screen
// reaches it through Constant::instance. On the device each query asks the
// host again and keeps the answer in its field; off the device the fields are
// the answers, and in test mode fixed answers are given and no host call is
// made.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/component.h"

namespace bd {

class Activity;

// The pending success listener of one kind of request (video or purchase).
// A new request replaces the listener whether or not the old one ever ran;
// invoking it does not remove it.
class CallbackList {
 public:
  void replace(std::function<void()> callback);
  void invoke() const;
  bool empty() const { return !listener_; }

 private:
  std::shared_ptr<const std::function<void()>> listener_;
};

// A screen called the bridge and the build has none: its first scene lacks
// the Constant object. A fault of the scene data, told as such.
class NoBridgeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Constant : public Component {
  BD_COMPONENT(Constant)
 public:
  static void describe(ClassBuilder<Constant>& c);

  // Set by the first Constant created while none is alive; cleared when the
  // engine shuts down.
  static Ref<Constant> instance;
  // The live bridge; NoBridgeError when there is none.
  static Constant& bridge();

  bool isTest = true;
  int nStatus = 0;
  bool bAdProj = true;
  bool bReward = true;
  bool bOrder = false;
  std::string sChannel = "xiaomi";
  int nAge = 8;
  CallbackList rewardEvent;
  CallbackList orderEvent;

  void awake() override;

  bool getReward();
  bool getOrder();
  std::string getChannel();
  int getAge();
  int getStatus();
  bool getAdProj();

  void clickAge();
  void clickYS();
  void moreGame();
  void exit();
  // call runs when the video (purchase) succeeds: at once in test mode and
  // off the device, else when the host sends "RewardSuccess" ("buySuccess").
  void openVideo(std::function<void()> call);
  void pay(int num, std::function<void()> call);
  void changeState(int num);
  void showTip(std::string s);

 private:
  // On the device: test mode off and running on Android.
  bool onDevice() const;
  // A fresh handle to the current activity, on every call.
  Activity& getAndroidJo();
  void androidJni(const std::string& name);

  // For scripts and developer buttons: a video or product-0 purchase whose
  // success only writes a log line.
  void openVideoForCheck();
  void payForCheck(int num);
};

}  // namespace bd
