// binday_shots: runs the window build on a fixed clock, clicks where it is
// told and saves screenshots at given frames, so that a person (or a check)
// can look at the menus without playing. Every run starts from an empty data
// folder.
//
//   binday_shots --out DIR [--size 1280x720] [--step 0.05] [--frames N]
//                [--pref KEY=INT]... [--click FRAME:X,Y]... [--drag FRAME:X,Y:X,Y]... [--hold FRAME:X,Y:X,Y]...
//                [--key FRAME:NAME[:FRAMES]]...
//                [--shot FRAME:NAME]... [--times 1] [--quality low|medium|high|auto]
//                [--level N] [--camera FRAME:X,Y,Z:X,Y,Z]
//
// Clicks are in the 1280 x 720 reference canvas, from the top left; a key
// (Down, Enter, Tab ...) goes down for the frame after FRAME, or is held for
// FRAMES frames (driving keys: Up, Right ...). From a --camera's frame on,
// the driving camera stands at the first point and looks at the second, both
// in metres in the truck's own frame (right, up, ahead of its middle), so a
// shot can show the truck from where the chase views never go. Each
// shot is written as DIR/NAME.png. --times 1 prints the median and 99th
// percentile frame time of the run's second half. --level N goes straight into
// level N with the bot driving, as a timed run does.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/game_app.h"
#include "app/window_main.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/transform.h"
#include "platform/vehicle.h"

namespace bd {

// Holds the driving camera at one place in the truck's frame, after the truck
// has moved in the frame and before it is drawn.
class ShotCamera : public Component {
  BD_COMPONENT(ShotCamera)
 public:
  static void describe(ClassBuilder<ShotCamera>&) {}
  void lateUpdate() override {
    if (!truck) return;
    // By the truck's heading alone, as the driving views go: the body's sway on
    // its springs shows against the street.
    const Transform& t = truck->transform();
    const glm::vec3 forward = glm::normalize(glm::vec3(t.forward().x, 0.0f, t.forward().z));
    const glm::vec3 up(0.0f, 1.0f, 0.0f), right = glm::cross(up, forward);
    const auto place = [&](glm::vec3 p) { return t.position() + right * p.x + up * p.y + forward * p.z; };
    const glm::vec3 from = place(eye);
    transform().setPosition(from);
    transform().setRotation(lookRotation(place(look) - from));
  }
  ObjRef truck;
  glm::vec3 eye{0.0f}, look{0.0f, 0.0f, 1.0f};
};
BD_REGISTER(ShotCamera)

}  // namespace bd

namespace {

// The driving camera's place and aim from a frame on.
struct CameraPlacement {
  long frame = -1;
  glm::vec3 eye{0.0f}, look{0.0f};
};

// Moves the driving camera to the placement once the gameplay scene has one.
bool placeCamera(bd::Engine& engine, const CameraPlacement& placement) {
  auto* views = engine.findFirst<bd::CameraManager>();
  if (!views || !views->driveCamera) return false;
  bd::Object* truck = views->target.get();
  if (!truck) {
    auto* vehicle = engine.findFirst<bd::VehicleController>();
    if (!vehicle) return false;
    truck = &vehicle->object();
  }
  views->setEnabled(false);
  auto* shot = views->driveCamera->addComponent<bd::ShotCamera>();
  shot->truck = bd::ObjRef(truck);
  shot->eye = placement.eye;
  shot->look = placement.look;
  return true;
}

struct Click {
  float x, y;
  bool drag = false;
  bool letGo = true;
  float toX = 0, toY = 0;
};

int usage(const char* why) {
  std::cerr << "binday_shots: " << why
            << "\nusage: binday_shots --out DIR [--size WxH] [--step S] [--frames N] [--pref KEY=INT]..."
               " [--click FRAME:X,Y]... [--drag FRAME:X,Y:X,Y]... [--hold FRAME:X,Y:X,Y]... [--key FRAME:NAME[:FRAMES]]..."
               " [--shot FRAME:NAME]... [--times 1]"
               " [--quality low|medium|high|auto] [--level N] [--camera FRAME:X,Y,Z:X,Y,Z] [--data-dir DIR]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string dataDir;  // empty: a fresh folder of its own
  bd::WindowRunOptions options;
  options.vsync = false;
  options.fixedStep = 0.05;
  std::multimap<long, Click> clicks;
  std::multimap<long, std::string> shots;
  struct KeyPress {
    bd::Key key;
    long frames;  // how long it stays down
  };
  std::multimap<long, KeyPress> keys;
  std::vector<std::pair<std::string, int>> prefs;
  CameraPlacement camera;
  long lastFrame = 0;
  bool printTimes = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return usage(("missing the value of " + a).c_str());
    std::string v = argv[++i];
    if (a == "--data-dir") {
      dataDir = v;
    } else if (a == "--times") {
      printTimes = v == "1";
    } else if (a == "--quality") {
      auto q = bd::qualityFromName(v);
      if (!q) return usage("--quality wants low, medium, high or auto");
      options.quality = *q;
    } else if (a == "--level") {
      options.playLevel = std::stoi(v);
    } else if (a == "--out") {
      out = v;
    } else if (a == "--size") {
      int w = 0, h = 0;
      if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2) return usage("--size wants WxH");
      options.resolution = std::make_pair(w, h);
    } else if (a == "--step") {
      options.fixedStep = std::stod(v);
    } else if (a == "--frames") {
      options.frames = std::stol(v);
    } else if (a == "--pref") {
      auto eq = v.find('=');
      if (eq == std::string::npos) return usage("--pref wants KEY=INT");
      prefs.emplace_back(v.substr(0, eq), std::stoi(v.substr(eq + 1)));
    } else if (a == "--click") {
      long f = 0;
      float x = 0, y = 0;
      if (std::sscanf(v.c_str(), "%ld:%f,%f", &f, &x, &y) != 3) return usage("--click wants FRAME:X,Y");
      clicks.emplace(f, Click{x, y});
      lastFrame = std::max(lastFrame, f);
    } else if (a == "--drag" || a == "--hold") {
      long f = 0;
      Click c;
      c.drag = true;
      c.letGo = a == "--drag";
      if (std::sscanf(v.c_str(), "%ld:%f,%f:%f,%f", &f, &c.x, &c.y, &c.toX, &c.toY) != 5) {
        return usage("--drag and --hold want FRAME:X,Y:X,Y");
      }
      clicks.emplace(f, c);
      lastFrame = std::max(lastFrame, f);
    } else if (a == "--key") {
      auto colon = v.find(':');
      if (colon == std::string::npos) return usage("--key wants FRAME:NAME[:FRAMES]");
      std::string name = v.substr(colon + 1);
      long frames = 1;
      if (auto more = name.find(':'); more != std::string::npos) {
        frames = std::max(1L, std::stol(name.substr(more + 1)));
        name = name.substr(0, more);
      }
      const bd::Key key = bd::keyFromName(name);
      if (key == bd::Key::Unknown) return usage(("no key " + name).c_str());
      const long f = std::stol(v.substr(0, colon));
      keys.emplace(f, KeyPress{key, frames});
      lastFrame = std::max(lastFrame, f + frames);
    } else if (a == "--camera") {
      glm::vec3& e = camera.eye;
      glm::vec3& l = camera.look;
      if (std::sscanf(v.c_str(), "%ld:%f,%f,%f:%f,%f,%f", &camera.frame, &e.x, &e.y, &e.z, &l.x, &l.y, &l.z) != 7) {
        return usage("--camera wants FRAME:X,Y,Z:X,Y,Z");
      }
      lastFrame = std::max(lastFrame, camera.frame);
    } else if (a == "--shot") {
      auto colon = v.find(':');
      if (colon == std::string::npos) return usage("--shot wants FRAME:NAME");
      long f = std::stol(v.substr(0, colon));
      shots.emplace(f, v.substr(colon + 1));
      lastFrame = std::max(lastFrame, f);
    } else {
      return usage(("unknown option " + a).c_str());
    }
  }
  if (out.empty()) return usage("--out is needed");
  if (!options.frames) options.frames = lastFrame + 1;
  if (std::string why = bd::ensureDirectory(out); !why.empty()) {
    std::cerr << "binday_shots: " << out << ": " << why << "\n";
    return 1;
  }

  bd::TempDir data;
  bd::AppSetup setup;
  setup.dataDir = dataDir.empty() ? data.path() : dataDir;
  setup.assetRoot = bd::findAssetRoot("", argv[0]);
  setup.quiet = true;
  setup.locale = bd::localeFromEnvironment();
  bd::GameApp app(setup);
  for (auto& [key, value] : prefs) app.prefs().setInt(key, value);

  int failures = 0;
  std::vector<std::pair<bd::Key, long>> held;  // and the frame after which it comes up
  bool cameraPlaced = false;
  options.afterFrame = [&](long frame, bd::WindowControl& window) {
    if (camera.frame >= 0 && frame >= camera.frame && !cameraPlaced) cameraPlaced = placeCamera(app.engine(), camera);
    // A key is down for one frame, as a quick press is, unless it is held.
    for (auto it = held.begin(); it != held.end();) {
      if (it->second > frame) {
        ++it;
        continue;
      }
      app.engine().input().releaseKey(it->first);
      it = held.erase(it);
    }
    auto [kb, ke] = keys.equal_range(frame);
    for (auto it = kb; it != ke; ++it) {
      app.engine().input().pressKey(it->second.key);
      held.emplace_back(it->second.key, frame + it->second.frames);
    }
    auto [sb, se] = shots.equal_range(frame);
    for (auto it = sb; it != se; ++it) {
      std::string path = (std::filesystem::path(out) / (it->second + ".png")).string(), why;
      if (window.saveScreenshot(path, why)) {
        std::cout << "shot " << path << "\n";
      } else {
        std::cerr << "binday_shots: " << why << "\n";
        ++failures;
      }
    }
    auto [cb, ce] = clicks.equal_range(frame);
    for (auto it = cb; it != ce; ++it) {
      const Click& c = it->second;
      if (c.drag) window.drag(c.x, c.y, c.toX, c.toY, c.letGo);
      else window.click(c.x, c.y);
    }
  };
  bd::WindowRunStats stats;
  int code = bd::runWindowed(app, options, std::cerr, &stats);
  if (printTimes && !stats.frameMs.empty()) {
    // The last half of the run: the scene reached by then, without its load.
    std::vector<double> t(stats.frameMs.begin() + static_cast<long>(stats.frameMs.size() / 2), stats.frameMs.end());
    std::sort(t.begin(), t.end());
    std::cout << "frames " << t.size() << " median_ms " << t[t.size() / 2] << " p99_ms "
              << t[std::min(t.size() - 1, t.size() * 99 / 100)] << "\n";
  }
  return code != 0 ? code : (failures ? 1 : 0);
}
