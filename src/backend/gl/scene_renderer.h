#pragma once
// Draws the 3D scene: every visible MeshRenderer through the screen camera
// of highest depth, lit by one sun, fogged toward the horizon, over a sky.
// Renderers are gathered into instanced batches by mesh and texture, so a
// town of thousands of boxes costs a handful of draw calls.
//
// Before the screen's picture come the pictures it needs: each render
// texture that a mirror on screen samples, drawn by the camera that targets
// it (a mirror's companion camera, prepared while the screen's renderers are
// gathered), and on the high preset the sun's shadow map. Without a shadow
// map, what moves (bodies, walkers, animated things) stands on a soft blob.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/gl/gl_api.h"
#include <glm/glm.hpp>

#include "engine/render/primitive_meshes.h"
#include "engine/render/render_quality.h"
#include "engine/render/static_batches.h"
#include "engine/render/veil_fold.h"
#include "backend/gl/render_target.h"

namespace bd {

class Engine;
class RenderSettings;
class Camera;
class Object;
namespace gl {
class TextureCache;
}

class SceneRenderer {
 public:
  struct Stats {
    int instances = 0;
    int culled = 0;
    int drawCalls = 0;
    int reflections = 0;  // render textures drawn this frame
    int blobs = 0;
    int merged = 0;  // merged meshes of still parts drawn (a draw call each)
  };

  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& why);
  void setQuality(const QualityPreset& preset) { preset_ = preset; }
  // Clears framebuffer (0: the window's) of size pixels and draws the scene
  // into it; with no camera only the clear.
  void draw(Engine& engine, GLuint framebuffer, glm::ivec2 size, gl::TextureCache& textures);
  const Stats& stats() const { return stats_; }
  // Covers the bound framebuffer's viewport with a picture drawn at another
  // size: sharp takes each window pixel from the nearest picture pixel. The
  // fold is the interface's veils over the picture (see veil_fold.h).
  void stretch(GLuint picture, bool sharp, const ColourFold& fold = {});

  // The camera that draws to the screen: active, enabled, no render
  // texture, highest depth (the first of equals); null when there is none.
  static Camera* screenCamera(Engine& engine);

 private:
  enum class Pass { Screen, Texture, Shadow };
  enum class Kind { Lit, Mirror, Blob };
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 uvTransform;  // tiling xy, offset zw
    glm::vec4 params;       // x: 1 lit, 0 unlit; y: 1 picture laid on by the metre; z: its tile step
  };
  struct Keyed {
    float key;  // drawing order
    Instance instance;
  };
  struct Batch {
    Primitive mesh;
    GLuint texture;
    bool transparent;
    Kind kind;
    std::vector<Keyed> items;
    float lastKey = 0.0f;
  };
  // One picture's renderers, batched, sorted and uploaded.
  struct View {
    glm::mat4 viewProj{1.0f};
    glm::vec3 eye{0.0f};
    std::vector<Batch> batches;
    std::vector<size_t> order;  // batches with members, in drawing order
    std::vector<size_t> firstInstance;
    std::vector<Instance> upload;
    GLuint instanceBuffer = 0;
    // A merged mesh's runs in sight: index counts and where each starts.
    struct Merged {
      size_t batch;
      GLuint texture;
      std::vector<GLsizei> counts;
      std::vector<const void*> starts;
      float key;  // drawing order among the single parts' batches
    };
    std::vector<Merged> merged;  // the still parts' meshes with a square in sight
  };
  // A merged mesh on the GPU, as StaticBatches baked it.
  struct GpuBatch {
    GLuint vao = 0, vertices = 0, indices = 0;
    unsigned long version = 0;
  };
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  struct Program {
    GLuint id = 0;
    GLint viewProj = -1, cameraPos = -1, sunDir = -1, fogColor = -1, fogDensity2 = -1, texture = -1, textured = -1;
    GLint shadowMatrix = -1, shadowMap = -1, shadowTexel = -1, reflection = -1, invViewport = -1;
  };
  // What moves gets a blob: its renderers' footprint, in its own turn about the vertical.
  struct BlobCaster {
    glm::vec3 origin;
    glm::mat3 yaw;  // world from the caster's level frame
    glm::vec3 min, max;
    float bottom;   // lowest world height of its renderers
  };
  struct Sky {
    glm::vec3 zenith, horizon, flat, fog;
    bool gradient;
  };
  // A render texture's picture, by the texture's name.
  struct TextureTarget {
    gl::RenderTarget target;
    long lastUsed = 0;
    long drawn = -1;  // the frame its picture was last drawn, -1 never
    glm::ivec2 drawnSize{0};
  };

  bool buildProgram(Program& p, const std::string& vertex, const std::string& fragment, std::string& why);
  void uploadMerged();
  void pickMerged(View& view, Pass pass, gl::TextureCache& textures);
  static constexpr size_t kAllMerged = ~size_t{0};
  void drawMerged(const View& view, const Program& program, size_t only = kAllMerged);
  void gather(Engine& engine, Camera* camera, View& view, Pass pass, gl::TextureCache& textures);
  void addInstance(View& view, Primitive mesh, GLuint texture, Kind kind, const Instance& inst, float key);
  void gatherLines(Engine& engine, View& view, Pass pass, gl::TextureCache& textures);
  void gatherParticles(Engine& engine, View& view, gl::TextureCache& textures);
  void noteBlobCaster(Object& holder, const glm::mat4& model);
  void addBlobs(View& view);
  void finish(View& view);
  void drawView(const View& view, const Sky& sky, bool mirrored, glm::ivec2 size, bool withShadows);
  // The batches of that kind whose key lies in [fromKey, toKey).
  void drawBatches(const View& view, const Program& program, Kind kind, bool transparent, float fromKey = -1e30f,
                   float toKey = 1e30f);
  void drawSky(const View& view, const Sky& sky);
  void useProgram(const Program& p, const View& view, const Sky& sky, glm::ivec2 size);
  void drawTextures(Engine& engine, const Sky& sky, gl::TextureCache& textures);
  void drawShadowMap(Engine& engine, Camera& camera, gl::TextureCache& textures);
  // The picture of the render texture of that name, made to the preset's size; 0 when none.
  GLuint textureTarget(const RenderSettings& settings, const std::string& name);

  GpuMesh meshes_[static_cast<int>(Primitive::Count)];
  Program lit_, shadowed_, mirror_, depth_;
  Program litBaked_, shadowedBaked_, depthBaked_;
  StaticBatches still_;
  std::vector<GpuBatch> gpuBatches_;
  GLuint skyProgram_ = 0, skyVao_ = 0, stretchProgram_ = 0, foldedStretchProgram_ = 0;
  GLint uStretchFold_ = -1;
  GLint uSkyInvViewProj_ = -1, uSkyCameraPos_ = -1, uSkyZenith_ = -1, uSkyHorizon_ = -1, uSkyCloudLayers_ = -1;
  GLuint whiteTexture_ = 0, blobTexture_ = 0, puffTexture_ = 0;
  View screen_, texture_, shadow_;
  QualityPreset preset_ = presetFor(RenderQuality::High);
  std::unordered_map<Object*, BlobCaster> blobCasters_;
  std::map<std::string, TextureTarget> textureTargets_;
  std::vector<std::string> wanted_;  // render textures the screen's mirrors sample this frame
  gl::RenderTarget shadowMap_;
  glm::mat4 shadowMatrix_{1.0f};
  glm::ivec2 sceneSize_{1};
  long frame_ = 0;
  Stats stats_;
};

}  // namespace bd
