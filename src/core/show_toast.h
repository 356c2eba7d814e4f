#pragma once
// Short Android toasts, made on the Android UI thread. Off Android there is
// no toast to make: the request is reported to the developer log instead.
#include <mutex>
#include <string>

namespace bd {

class Activity;
class DevLog;
class Host;

class ShowToast {
 public:
  // Returns at once; the toast is made later on the UI thread. A second
  // request made before the first toast was made replaces the text, so both
  // toasts show the second text.
  static void showToastMessage(Host& host, DevLog& log, const std::string& toastMsg);
  // Runs on the UI thread: makes the toast from the text and activity handed over.
  static void showToast();

 private:
  // The hand-over between the main thread and the UI thread, written before
  // the task is posted and read under the same lock on the UI thread.
  static std::mutex handOver_;
  static std::string toastString;
  static Activity* currentActivity;
  static DevLog* log_;
};

}  // namespace bd
