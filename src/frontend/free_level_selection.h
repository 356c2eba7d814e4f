#pragma once
// The free-level entries of a front-end screen: shown when it starts for
// each of "freelevel1" ... "freelevel8" that holds 1.
#include <vector>

#include "platform/component.h"

namespace bd {

class freelevelselection : public Component {
  BD_COMPONENT(freelevelselection)
 public:
  static constexpr int kEntries = 9;
  static void describe(ClassBuilder<freelevelselection>& c);
  void start() override;

  std::vector<ObjRef> freelevel;  // entries 0 to 8 are used
};

}  // namespace bd
