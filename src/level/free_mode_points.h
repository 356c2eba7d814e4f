#pragma once
// Free-mode extras on the level manager's object: when the free mode started
// the level, a random number (1 to 7) of the scene's extra objects appear.
#include <vector>

#include "platform/component.h"

namespace bd {

class freemodepoints : public Component {
  BD_COMPONENT(freemodepoints)
 public:
  static void describe(ClassBuilder<freemodepoints>& c);

  void freemoed();

  std::vector<ObjRef> lockimges;  // shown from index 0 on
  int flag = 0;                   // how many the last freemoed showed
};

}  // namespace bd
