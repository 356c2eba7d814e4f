#pragma once
// The loading screen: waits its full 8 seconds, then goes on to the main menu,
// or to the gameplay scene when a truck was just chosen ("load" is 1).
#include "platform/component.h"
#include "platform/widgets.h"

namespace bd {

class loadingbar : public Component {
  BD_COMPONENT(loadingbar)
 public:
  static constexpr double kSeconds = 8.0;

  static void describe(ClassBuilder<loadingbar>& c);
  void start() override;
  void loadmenu();
  void loadgameplay();
};

// The loading screen's bar: fills its image over the loading screen's wait,
// on the same scaled clock as the wait itself.
class LoadingBarFill : public Component {
  BD_COMPONENT(LoadingBarFill)
 public:
  static void describe(ClassBuilder<LoadingBarFill>& c);
  void start() override;
  void update() override;

  Ref<Image> bar;
  float seconds = static_cast<float>(loadingbar::kSeconds);
  // What the bar shows, 0..1 (read back by scripts).
  float progress = 0.0f;

 private:
  void show(float fraction);
  float elapsed_ = 0.0f;
};

}  // namespace bd
