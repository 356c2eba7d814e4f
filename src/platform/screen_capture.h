#pragma once
// Saving the drawn frame as a picture. The window backend provides one and
// hands it to the engine (Engine::setScreenCapture); headless there is none.
#include <string>

namespace bd {

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // The writable folder screenshots are kept under (the player's data folder).
  virtual std::string baseDir() const = 0;
  // Writes the next presented frame, enlarged scale times, as a PNG at path
  // (a full path under baseDir()). False when it could not be written.
  virtual bool save(const std::string& path, int scale) = 0;
};

}  // namespace bd
