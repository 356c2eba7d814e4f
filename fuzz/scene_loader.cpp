// The scene loader on byte mutations of scene files.
#include "scene_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return bd::fuzz::loadScene(std::string(reinterpret_cast<const char*>(data), size));
}
