/*
 * Shows a short Android toast, handing its text from the calling thread to the UI thread through
 * static fields under one mutex.
 */
#include "core/show_toast.h"

#include "platform/host.h"
#include "platform/log.h"

namespace bd {

std::mutex ShowToast::handOver_;
std::string ShowToast::toastString;
Activity* ShowToast::currentActivity = nullptr;
DevLog* ShowToast::log_ = nullptr;

void ShowToast::showToastMessage(Host& host, DevLog& log, const std::string& toastMsg) {
  Activity* activity = host.isAndroid() ? host.currentActivity() : nullptr;
  if (!activity) {
    log.write("ShowToast: no Android activity; toast not shown: " + toastMsg);
    return;
  }
  {
    // Released before runOnUiThread, because showToast takes the same non-recursive mutex and
    // might run on this very thread.
    std::lock_guard<std::mutex> lock(handOver_);
    currentActivity = activity;
    toastString = toastMsg;
    log_ = &log;
  }
  activity->runOnUiThread(&ShowToast::showToast);
}

void ShowToast::showToast() {
  Activity* activity;
  std::string text;
  DevLog* log;
  {
    // Copied out under the lock, so that logging and the toast run without holding it.
    std::lock_guard<std::mutex> lock(handOver_);
    activity = currentActivity;
    text = toastString;
    log = log_;
  }
  if (log) log->write("Running on UI thread");
  if (activity) activity->showToast(text, /*shortDuration=*/true);
}

}  // namespace bd
