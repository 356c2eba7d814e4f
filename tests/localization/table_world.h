#pragma once
// A test engine whose assets folder is a fresh temporary one holding only the
// two string tables, so a test can give the game damaged tables.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace bd::test {

// A temporary assets folder with My/lang/zh and My/lang/en; removed at the end.
class TableFiles {
 public:
  TableFiles(const std::string& zh, const std::string& en) {
    std::string pattern = (std::filesystem::temp_directory_path() / "binday-lang-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "My" / "lang");
    write("zh", zh);
    write("en", en);
  }
  ~TableFiles() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void write(const std::string& language, const std::string& text) {
    std::ofstream(root_ / "My" / "lang" / language, std::ios::binary) << text;
  }
  std::string root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

class TableWorld {
 public:
  // prefs outlives the engine, so one store can serve two runs.
  TableWorld(const TableFiles& files, PrefStore& prefs) : resources_(files.root()), random_(7) {
    log_.setQuiet(true);
    host_ = makeDesktopHost();
    EngineServices s;
    s.prefs = &prefs;
    s.log = &log_;
    s.host = host_.get();
    s.random = &random_;
    s.resources = &resources_;
    engine_ = std::make_unique<Engine>(s);
  }
  ~TableWorld() { engine_.reset(); }

  Engine& engine() { return *engine_; }
  DevLog& log() { return log_; }
  void load(const std::string& json) { engine_->buildFromText(json, "test scene"); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(1.0 / 60.0);
  }
  template <class T>
  T* component(const std::string& name) {
    Object* o = engine_->find(name);
    return o ? o->get<T>() : nullptr;
  }
  // How many log lines contain fragment.
  int logCount(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : log_.lines()) n += line.find(fragment) != std::string::npos;
    return n;
  }

 private:
  std::unique_ptr<Host> host_;
  DevLog log_;
  Resources resources_;
  Random random_;
  std::unique_ptr<Engine> engine_;
};

// The native bridge off the device, answering with channel.
inline std::string bridgeObject(const std::string& channel) {
  return R"({"name":"Bridge","components":{"Constant":{"isTest":false,"sChannel":")" + channel + R"("}}})";
}

}  // namespace bd::test
