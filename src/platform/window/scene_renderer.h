#pragma once
// Draws the 3D scene: every visible MeshRenderer through the screen camera
// of highest depth, lit by one sun, fogged toward the horizon, over a sky.
// Renderers are gathered into instanced batches by mesh and texture, so a
// town of thousands of boxes costs a handful of draw calls.
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/window/primitive_meshes.h"

namespace bd {

class Engine;
class Camera;
namespace gl {
class TextureCache;
}

class SceneRenderer {
 public:
  struct Stats {
    int instances = 0;
    int culled = 0;
    int drawCalls = 0;
  };

  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& why);
  // Clears the viewport and draws the scene; with no camera only the clear.
  void draw(Engine& engine, glm::ivec2 viewport, gl::TextureCache& textures);
  const Stats& stats() const { return stats_; }
  // A graded sky costs a full-screen pass; software renderers get one colour.
  void setSkyGradient(bool on) { skyGradient_ = on; }

  // The camera that draws to the screen: active, enabled, no render
  // texture, highest depth (the first of equals); null when there is none.
  static Camera* screenCamera(Engine& engine);

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 uvTransform;  // tiling xy, offset zw
    glm::vec4 params;       // x: 1 lit, 0 unlit
  };
  struct Keyed {
    float key;  // drawing order
    Instance instance;
  };
  struct Batch {
    Primitive mesh;
    GLuint texture;
    bool transparent;
    std::vector<Keyed> items;
    float lastKey = 0.0f;
  };
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };

  void gather(Engine& engine, Camera& camera, const glm::mat4& viewProj, gl::TextureCache& textures);
  void drawSky(const glm::mat4& viewProj, glm::vec3 cameraPos, glm::vec3 zenith, glm::vec3 horizon);
  void drawBatches(bool transparent);

  GpuMesh meshes_[static_cast<int>(Primitive::Count)];
  GLuint program_ = 0, skyProgram_ = 0, skyVao_ = 0, instanceBuffer_ = 0;
  GLint uViewProj_ = -1, uCameraPos_ = -1, uSunDir_ = -1, uFogColor_ = -1, uFogDensity2_ = -1, uTexture_ = -1;
  GLint uTextured_ = -1;
  GLint uSkyInvViewProj_ = -1, uSkyCameraPos_ = -1, uSkyZenith_ = -1, uSkyHorizon_ = -1;
  GLuint whiteTexture_ = 0;
  std::vector<Batch> batches_;
  std::vector<Instance> upload_;
  std::vector<size_t> firstInstance_;
  std::vector<size_t> order_;  // batches with members, in drawing order
  bool skyGradient_ = true;
  Stats stats_;
};

}  // namespace bd
