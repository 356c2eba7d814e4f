#pragma once
// The developer screenshot key: K saves the screen as a PNG under the
// player's data folder, never over an earlier shot.
#include <string>

#include "platform/component.h"

namespace bd {

enum class ScreenshotQuality { LOW, MEDIUM, GOOD, HIGH, FANTASTIC };

class CaptureScreenshot : public Component {
  BD_COMPONENT(CaptureScreenshot)
 public:
  static void describe(ClassBuilder<CaptureScreenshot>& c);
  void start() override;
  void update() override;

  // How many times the screen is enlarged: LOW 1 up to FANTASTIC 5.
  static int sizeFactor(ScreenshotQuality q) { return static_cast<int>(q) + 1; }

  ScreenshotQuality quality = ScreenshotQuality::LOW;
  std::string path;
  std::string fileName = "Screenshot";
  int nextFileNo() const { return fileNo; }

 private:
  int fileNo = 0;
};

}  // namespace bd
