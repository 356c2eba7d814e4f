/*
 * Builds one plain-text SEND intent from a title and a link and starts it on the current activity;
 * without an activity, on Android or off it, the request ends as a log line.
 */
#include "core/social_networks.h"

#include "platform/host.h"
#include "platform/log.h"

namespace bd {

void SocialNetworks::ShareURL(Host& host, DevLog& log, const std::string& title, const std::string& url) {
  const std::string text = title + "\n" + url;
  Activity* activity = host.isAndroid() ? host.currentActivity() : nullptr;
  if (!activity) {
    log.write("SocialNetworks: no Android activity; nothing shared: " + title + " " + url);
    return;
  }
  Intent intent;
  intent.action = "android.intent.action.SEND";
  intent.type = "text/plain";
  intent.extras["android.intent.extra.TEXT"] = text;
  activity->startActivity(intent);
}

}  // namespace bd
