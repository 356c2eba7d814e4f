/*
 * Saves the screen to a numbered PNG when K is pressed. start() settles the folder and the bare
 * file name and creates the folder; update() builds paths from them under the capture's base
 * directory and looks for a free number. Without a screen capture no folder is made and a press
 * only logs.
 */
#include "effects/capture_screenshot.h"

#include <filesystem>
#include <system_error>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen_capture.h"

namespace bd {

namespace fs = std::filesystem;

namespace {
const char* const kDefaultFolder = "Assets/Screenshots";

const EnumInfo& qualityEnum() {
  static const EnumInfo& info =
      EnumRegistry::instance().add({"ScreenshotQuality", {"LOW", "MEDIUM", "GOOD", "HIGH", "FANTASTIC"}});
  return info;
}

// Scene data names a folder inside the data folder: nothing absolute, no "..".
bool staysInside(const std::string& folder) {
  const fs::path p(folder);
  // On Windows "C:shots" is not absolute yet has a root name, so the three tests are all needed.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const fs::path& part : p) {
    if (part == "..") return false;
  }
  return true;
}
}  // namespace

void CaptureScreenshot::describe(ClassBuilder<CaptureScreenshot>& c) {
  c.enumField("quality", &CaptureScreenshot::quality, qualityEnum());
  c.field("path", &CaptureScreenshot::path);
  c.field("fileName", &CaptureScreenshot::fileName);
}

void CaptureScreenshot::start() {
  if (path.empty()) path = kDefaultFolder;
  if (!staysInside(path)) {
    log().write("Screenshot folder \"" + path + "\" is outside the data folder; using " + kDefaultFolder);
    path = kDefaultFolder;
  }
  // A name is a name, not a way into another folder.
  if (size_t slash = fileName.find_last_of("/\\"); slash != std::string::npos) fileName = fileName.substr(slash + 1);
  // Cut after the folders are gone, so a dot in a folder name cannot shorten the result;
  // "shot.v2.png" becomes "shot.v2".
  if (size_t dot = fileName.rfind('.'); dot != std::string::npos) fileName = fileName.substr(0, dot);

  if (ScreenCapture* capture = engine().screenCapture()) {
    std::error_code ec;
    fs::create_directories(fs::path(capture->baseDir()) / path, ec);
  }
}

void CaptureScreenshot::update() {
  if (!input().keyDown(Key::K)) return;
  ScreenCapture* capture = engine().screenCapture();
  if (!capture) {
    log().write("Screenshot not saved: there is no screen to capture (headless)");
    return;
  }
  const fs::path base(capture->baseDir());
  fs::path file;
  do {
    file = base / (path + "/" + fileName + "-" + std::to_string(fileNo) + ".png");
    // Moves on for taken names too: with Screenshot-0 and Screenshot-1 on disk the first press
    // saves Screenshot-2, and the next search starts at 3.
    ++fileNo;
  } while (fs::exists(file));
  if (!capture->save(file.string(), sizeFactor(quality))) log().write("Screenshot not saved: " + file.string());
}

BD_REGISTER(CaptureScreenshot)

}  // namespace bd
