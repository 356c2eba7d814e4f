#pragma once
// The desktop settings screen: an overlay over the main menu, opened from a
// button in the settings panel, for the window, the resolution, the picture's
// quality, the output volume and the key bindings. Its panel holds the
// interface's focus (arrows, Tab, Enter; the d-pad and A). It takes the back
// key while it shows, so the menu under it (its panels and its back-key
// latch) never sees it: Escape or B closes the screen, and while the screen
// waits for a key to bind, it takes every key. The rows and what each button
// does are scene data.
#include <string>
#include <vector>

#include "platform/component.h"

namespace bd {

class Desktop;
class Text;
class LocalizationText;

class DesktopSettingsScreen : public Component {
  BD_COMPONENT(DesktopSettingsScreen)
 public:
  static void describe(ClassBuilder<DesktopSettingsScreen>& c);
  void update() override;
  void onDisable() override;

  // Bound to the screen's buttons.
  void open();
  void close();
  void toggleWindow();
  void nextResolution();
  void previousResolution();
  void nextQuality();
  void previousQuality();
  void volumeUp();
  void volumeDown();
  // Waits for the next key, which then presses the game key of this name.
  void bind(std::string gameKey);
  void resetKeys();

  ObjRef overlay;  // shown while the screen is open
  Ref<LocalizationText> windowValue;
  Ref<Text> resolutionValue;
  Ref<LocalizationText> qualityValue;
  Ref<Text> volumeValue;
  std::vector<std::string> resolutions;  // "WIDTHxHEIGHT", smallest first
  std::vector<std::string> bindKeys;     // the game keys of the key rows
  std::vector<Ref<Text>> bindTexts;      // the keyboard key of each, shown
  Ref<Text> message;                     // what the screen asks for or refuses
  float volumeStep = 0.1f;
  std::string waitingFor;  // the game key a press will bind; "" when none

 private:
  Desktop* desktop() const;
  void refresh();
  void say(const std::string& tableKey, const std::string& keyName = {});
  void handle(const std::string& name, bool pad);
  void holdKeys();
  void stepQuality(int direction);
  void stepResolution(int direction);
  bool holding_ = false;
};

}  // namespace bd
