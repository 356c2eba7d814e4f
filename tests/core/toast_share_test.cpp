// Android toasts (made on the UI thread) and the share flow, on the simulated
// phone and off Android.
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "core/show_toast.h"
#include "core/social_networks.h"
#include "platform/host.h"
#include "platform/log.h"

namespace bd {
namespace {

// Keeps the order in which the host recorded the toasts and leaves out other calls, such as
// startActivity.
std::vector<std::string> toasts(Host& host) {
  std::vector<std::string> out;
  for (const HostCall& c : host.calls()) {
    if (c.method == "toast") out.push_back(c.arg);
  }
  return out;
}

// Members go in reverse order, the log before the host. Draining in the destructor body runs the
// UI tasks still waiting while both are alive, since those tasks write to the log.
struct Phone {
  std::unique_ptr<Host> host = makeSimulatedAndroidHost({});
  DevLog log;
  Phone() { log.setQuiet(true); }
  ~Phone() { host->drainUiThread(); }
};

TEST(ShowToastTest, MakesAShortToastOnTheUiThread) {
  Phone p;
  ShowToast::showToastMessage(*p.host, p.log, "金币不足");
  p.host->drainUiThread();
  EXPECT_EQ(toasts(*p.host), std::vector<std::string>{"金币不足"});
  EXPECT_TRUE(p.log.contains("Running on UI thread"));
}

// The text is looked up when a toast is made, not when it is asked for. With both requests waiting
// behind the held task, the two toasts therefore both say "second".
TEST(ShowToastTest, ASecondRequestBeforeTheFirstToastReplacesItsText) {
  Phone p;
  // Hold the UI thread so that both requests are made before either toast.
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  // This task borrows the mutex, the condition variable and the flag, which are destroyed before
  // the phone is. It must have finished by the end of the test, which the drain below ensures.
  p.host->currentActivity()->runOnUiThread([&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return release; });
  });
  ShowToast::showToastMessage(*p.host, p.log, "first");
  ShowToast::showToastMessage(*p.host, p.log, "second");
  {
    // Setting the flag under the lock keeps the waiting task from checking it, missing the change
    // and then sleeping through the notification.
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  p.host->drainUiThread();
  EXPECT_EQ(toasts(*p.host), (std::vector<std::string>{"second", "second"}));
}

TEST(ShowToastTest, OffAndroidItSaysSoInsteadOfShowingNothing) {
  auto host = makeDesktopHost();
  DevLog log;
  log.setQuiet(true);
  ShowToast::showToastMessage(*host, log, "hello");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"ShowToast: no Android activity; toast not shown: hello"});
}

// The recorded argument is the action, the type and the text, with a line break between title and
// link. An empty title still leaves that break in front of the link.
TEST(SocialNetworksTest, SharesTitleAndLinkAsPlainText) {
  struct Case {
    const char* title;
    const char* expected;
  };
  for (Case c : {Case{"Bin Day", "android.intent.action.SEND text/plain Bin Day\nhttps://example.org/binday"},
                 Case{"", "android.intent.action.SEND text/plain \nhttps://example.org/binday"}}) {
    SCOPED_TRACE(c.title);
    Phone p;
    SocialNetworks::ShareURL(*p.host, p.log, c.title, "https://example.org/binday");
    auto calls = p.host->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "startActivity");
    EXPECT_EQ(calls[0].arg, c.expected);
  }
}

TEST(SocialNetworksTest, OffAndroidItSaysSo) {
  auto host = makeDesktopHost();
  DevLog log;
  log.setQuiet(true);
  SocialNetworks::ShareURL(*host, log, "Bin Day", "https://example.org");
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"SocialNetworks: no Android activity; nothing shared: Bin Day https://example.org"});
}

}  // namespace
}  // namespace bd
