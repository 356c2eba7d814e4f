#pragma once
// Android's share flow for a title and a link, through the current activity.
// Off Android there is nothing to share with: the request is reported to the
// developer log instead.
#include <string>

namespace bd {

class DevLog;
class Host;

class SocialNetworks {
 public:
  // Shares the text title + "\n" + url; Android picks or asks for the receiving app.
  static void ShareURL(Host& host, DevLog& log, const std::string& title, const std::string& url);
};

}  // namespace bd
