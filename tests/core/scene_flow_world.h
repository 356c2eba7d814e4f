#pragma once
// A test world that knows the build's scenes by name, so that the advisory
// and loading screens can hand over to the real next scene.
#include "core/bridge_world.h"

namespace bd::test {

class SceneFlowWorld : public BridgeWorld {
 public:
  explicit SceneFlowWorld(std::unique_ptr<Host> host = makeDesktopHost(), const std::string& constantFields = "{}")
      : BridgeWorld(std::move(host), constantFields) {
    for (const char* name : {"health", "Loading", "Mainmenu", "levelselection", "store", "gameplay"}) {
      engine().scenes().add({name, std::string("scenes/") + name + ".json"});
    }
  }
  const std::string& scene() { return engine().scenes().activeName(); }
};

}  // namespace bd::test
