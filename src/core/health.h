#pragma once
// The advisory screen: every launch passes it. By store channel it shows the
// health advice for 3 seconds or skips it, sets the language of this run and
// goes on to the loading screen.
#include "platform/component.h"

namespace bd {

class Engine;

class Health : public Component {
  BD_COMPONENT(Health)
 public:
  static void describe(ClassBuilder<Health>& c);
  // Runs once per launch after the first scene has loaded: whatever scene the
  // build starts with, the advisory screen comes first.
  static void Initialize(Engine& engine);

  void start() override;
  void DownHealth();

  ObjRef health;  // the advisory panel
};

}  // namespace bd
