// The scene loader on scene files that stay JSON: each mutation picks a node
// of the tree and gives it another type or an awkward value (huge, negative,
// fractional, empty), drops it, or copies another node over it.
#include <nlohmann/json.hpp>

#include <cstring>
#include <random>
#include <vector>

#include "scene_world.h"

// Mutates scene text as a JSON tree and feeds the result to the loader. The mutator parses the
// input, edits a few randomly picked nodes and writes the tree back into the same buffer. Input
// that does not parse gets libFuzzer's own byte mutation instead.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Json = nlohmann::json;

void collect(Json& node, std::vector<Json*>& out) {
  out.push_back(&node);
  if (node.is_object() || node.is_array()) {
    for (auto& child : node) collect(child, out);
  }
}

Json awkward(std::mt19937& rng, const Json& other) {
  switch (rng() % 14) {
    case 0: return nullptr;
    case 1: return true;
    case 2: return 0;
    case 3: return -1;
    // This and the next lie one past either end of a 32-bit int.
    case 4: return 2147483648LL;
    case 5: return -2147483649LL;
    case 6: return 1e300;
    case 7: return 0.5;
    case 8: return "";
    case 9: return "Player";
    case 10: return Json::array();
    case 11: return Json::object();
    case 12: return Json::array({other});
    default: return other;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  Json doc = Json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return LLVMFuzzerMutate(data, size, maxSize);
  std::mt19937 rng(seed);
  std::vector<Json*> nodes;
  collect(doc, nodes);
  for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
    Json* target = nodes[rng() % nodes.size()];
    // A copy, since the picked node may be the target or lie inside it.
    const Json other = *nodes[rng() % nodes.size()];
    // The root is never replaced, so a lone scalar comes back unedited.
    if (target == &doc) continue;
    if (target->is_object() && !target->empty() && rng() % 3 == 0) {
      auto it = target->begin();
      std::advance(it, rng() % target->size());
      target->erase(it);
    } else {
      *target = awkward(rng, other);
    }
    // The edit may have freed or shifted nodes, leaving the old pointers stale.
    nodes.clear();
    collect(doc, nodes);
  }
  const std::string text = doc.dump();
  // Too long for the buffer, whose old bytes are still intact: keep them.
  if (text.size() > maxSize) return size;
  std::memcpy(data, text.data(), text.size());
  return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return bd::fuzz::loadScene(std::string(reinterpret_cast<const char*>(data), size));
}
