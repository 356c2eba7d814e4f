#pragma once
// The town's meshes that keep still, merged into a few large meshes per
// square of the ground, so a block's kerbs, slabs, facades and trees cost a
// draw call or two instead of a renderer's work each, every frame.
//
// A renderer keeps still when nothing on its object or above it runs each
// frame (update, late update, fixed update), moves by physics or plays an
// animation; when it is opaque, not a mirror and not larger than a square.
// Such renderers are gathered when a scene has loaded, grouped by picture
// and, within that, by square of the ground, and baked in world space: every vertex carries its own colour,
// light, picture coordinates and foot shade, worked out as the instanced
// shader does them, so the merged mesh looks exactly like the parts.
//
// Each frame refresh() checks every member against what was baked: one that
// was switched off or on (itself, its object or a parent) has its square
// baked again without or with it; one that moved, was resized or repainted
// leaves its square for good and is drawn on its own as before, as is one
// that keeps switching. Free of OpenGL: the renderer uploads the meshes.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/handle.h"
#include "engine/render/primitive_meshes.h"

namespace bd {

class Engine;
class Material;
class MeshRenderer;
class Object;

// Mirrors draw the picture of their companion camera.
inline constexpr const char* kMirrorShaderName = "FX/MirrorReflection";
// Shaders that take their colour as it is, unlit by sun and sky.
bool shaderIsUnlit(const std::string& shader);

// What the instanced shader reads from a part's material; a part without
// one is white, untextured and lit.
struct PartLook {
  glm::vec4 color{1.0f};
  std::string texture;
  glm::vec4 uvTransform{1, 1, 0, 0};  // tiling xy, offset zw
  glm::vec4 params{1, 0, 0, 0};       // lit, by the metre, tile step, foot shade reach
};
PartLook partLookOf(const Material* m);

// A vertex in world space with what the instanced shader would have made of it.
struct BakedVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 color;
  float lit;   // 1 lit by sun and sky, 0 unlit
  float foot;  // the ground's shade up a wall: below 1 in it
};

class StaticBatches {
 public:
  // One square's members within a batch: a run of the batch's indices.
  struct Cell {
    glm::ivec2 cell{0};
    glm::vec3 min{0.0f}, max{0.0f};  // bounds of its shown members
    uint32_t firstIndex = 0;
    // The shown members, biggest first: radius[i] is member i's, indexEnd[i]
    // the batch's index count up to and with it, so what a distance leaves out is a tail.
    std::vector<float> radius;
    std::vector<uint32_t> indexEnd;
  };
  // Every still part with one picture, square by square: drawn in one call
  // over the runs of the squares in sight.
  struct Batch {
    std::string texture;  // the pictures' resource path; empty: none
    std::vector<BakedVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Cell> cells;
    unsigned long version = 0;  // new whenever the geometry is baked again (never reused)
  };

  explicit StaticBatches(float cellSize = 24.0f) : cellSize_(cellSize) {}

  // Bakes the scene's still renderers afresh when a scene has loaded since
  // the last call, then checks every member; true when any batch changed.
  bool refresh(Engine& engine);
  // Forgets every batch (their renderers are drawn on their own).
  void clear();

  const std::vector<Batch>& batches() const { return batches_; }
  // Whether this renderer is drawn in a batch (shown or not) rather than on its own.
  bool holds(const MeshRenderer* r) const { return held_.count(r) != 0; }
  // Every renderer of the scene that no batch holds, in creation order: those drawn on their own.
  const std::vector<MeshRenderer*>& loose(const Engine& engine);
  size_t memberCount() const { return held_.size(); }

  // Index count of the square's run to draw when the nearest point of its
  // bounds is that far away: members whose radius is below detailAngle times
  // the distance are left out, as single renderers are.
  static uint32_t indexCountAt(const Cell& c, float distance, float detailAngle);
  // Whether a renderer's object keeps still by the rule above (its own components and its parents').
  static bool keepsStill(const Object& o);
  // The distance from p to the box (0 inside it).
  static float distanceToBox(glm::vec3 p, glm::vec3 min, glm::vec3 max);

 private:
  struct Member {
    glm::ivec2 cell{0};
    Ref<MeshRenderer> renderer;  // empty once its object is destroyed
    const MeshRenderer* raw = nullptr;
    const void* material = nullptr;
    unsigned materialVersion = 0;
    glm::mat4 world{1.0f};
    unsigned worldVersion = 0;
    std::string mesh;
    glm::vec3 size{1.0f};
    bool shown = false;
    int switches = 0;
  };
  struct Group {
    std::vector<Member> members;
    bool dirty = true;
  };

  void collect(Engine& engine);
  // False when the member has to leave its batch.
  bool check(Member& m, bool& changed);
  void bake(size_t group);
  static bool shownNow(const MeshRenderer& r);

  float cellSize_;
  int loadsSeen_ = -1;
  unsigned long bakes_ = 0;
  std::vector<Group> groups_;
  std::vector<Batch> batches_;  // one per group
  std::unordered_set<const MeshRenderer*> held_;
  std::vector<MeshRenderer*> loose_;
  unsigned long looseFor_ = ~0ul;  // the engine's components version loose_ was drawn from
  bool looseStale_ = true;
  std::vector<MeshData> primitives_;
};

}  // namespace bd
