#include "backend/gl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/animation.h"
#include "platform/particles.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/render_settings.h"
#include "backend/gl/gl_util.h"
#include "backend/gl/scene_shaders.h"

namespace bd {

namespace {

// The sun's direction, toward it: high, from the front left.
const glm::vec3 kSunDir = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.45f));
constexpr float kFogDensity = 0.0045f;
const char* kReflectionProperty = "_ReflectionTex";

// The shadow map covers a square of the town around what the camera looks at.
constexpr int kShadowMapSide = 2048;
constexpr float kShadowHalfExtent = 60.0f;
constexpr float kShadowFocusAhead = 30.0f;
// A render texture nobody sampled for this many frames gives its memory back.
constexpr long kUnusedTargetFrames = 120;

// A mirror's view has its near plane moved onto the mirror, which tilts its
// far plane out of any use: such a view is cut by its sides and near plane only.
struct Frustum {
  glm::vec4 planes[6];
  int count = 6;
  Frustum(const glm::mat4& m, bool withFarPlane) {
    glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    if (!withFarPlane) count = 5;
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool sphereOutside(glm::vec3 c, float r) const {
    for (int i = 0; i < count; ++i) {
      if (glm::dot(glm::vec3(planes[i]), c) + planes[i].w < -r) return true;
    }
    return false;
  }
  // Wholly behind one plane: even the box's corner farthest along it is.
  bool boxOutside(glm::vec3 min, glm::vec3 max) const {
    for (int i = 0; i < count; ++i) {
      const glm::vec3 n(planes[i]);
      const glm::vec3 far(n.x > 0.0f ? max.x : min.x, n.y > 0.0f ? max.y : min.y, n.z > 0.0f ? max.z : min.z);
      if (glm::dot(n, far) + planes[i].w < 0.0f) return true;
    }
    return false;
  }
};

// Bodies, walkers and animated things move about: they get blob shadows.
bool castsBlob(const Object& o) {
  for (const auto& c : o.components()) {
    const ClassInfo* info = &c->classInfo();
    if (info == &Rigidbody::staticClass() || info == &CharacterController::staticClass() ||
        info == &Animation::staticClass()) {
      return true;
    }
  }
  return false;
}

Object* blobHolder(Object& o) {
  for (Object* p = &o; p; p = p->parent()) {
    if (castsBlob(*p)) return p;
  }
  return nullptr;
}

// A round shadow, darkest in the middle, fading out well inside the square;
// white, the same shape is a puff of dust.
GLuint makeBlobTexture(unsigned char shade = 0) {
  constexpr int kSide = 64;
  std::vector<unsigned char> pixels(kSide * kSide * 4, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const glm::vec2 p = (glm::vec2(x, y) + 0.5f) / (kSide * 0.5f) - 1.0f;
      const float d = glm::length(p);
      const float a = 1.0f - glm::smoothstep(0.35f, 1.0f, d);
      unsigned char* px = &pixels[(y * kSide + x) * 4];
      px[0] = px[1] = px[2] = shade;
      px[3] = static_cast<unsigned char>(255.0f * a);
    }
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl::useLinearClamped();
  return id;
}

glm::vec3 eyeOf(const glm::mat4& view) { return glm::vec3(glm::inverse(view)[3]); }

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vertices) glDeleteBuffers(1, &m.vertices);
    if (m.indices) glDeleteBuffers(1, &m.indices);
  }
  for (View* v : {&screen_, &texture_, &shadow_}) {
    if (v->instanceBuffer) glDeleteBuffers(1, &v->instanceBuffer);
  }
  for (GpuBatch& g : gpuBatches_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vertices);
    glDeleteBuffers(1, &g.indices);
  }
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  for (Program* p : {&lit_, &shadowed_, &mirror_, &depth_, &litBaked_, &shadowedBaked_, &depthBaked_}) {
    if (p->id) glDeleteProgram(p->id);
  }
  if (skyProgram_) glDeleteProgram(skyProgram_);
  if (stretchProgram_) glDeleteProgram(stretchProgram_);
  if (foldedStretchProgram_) glDeleteProgram(foldedStretchProgram_);
  if (blobTexture_) glDeleteTextures(1, &blobTexture_);
  if (puffTexture_) glDeleteTextures(1, &puffTexture_);
}

bool SceneRenderer::buildProgram(Program& p, const std::string& vertex, const std::string& fragment,
                                 std::string& why) {
  p.id = gl::buildProgram(vertex.c_str(), fragment.c_str(), why);
  if (!p.id) return false;
  auto at = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
  p.viewProj = at("uViewProj");
  p.cameraPos = at("uCameraPos");
  p.sunDir = at("uSunDir");
  p.fogColor = at("uFogColor");
  p.fogDensity2 = at("uFogDensity2");
  p.texture = at("uTexture");
  p.textured = at("uTextured");
  p.shadowMatrix = at("uShadowMatrix");
  p.shadowMap = at("uShadowMap");
  p.shadowTexel = at("uShadowTexel");
  p.reflection = at("uReflection");
  p.invViewport = at("uInvViewport");
  return true;
}

bool SceneRenderer::init(std::string& why) {
  auto mesh = [&why, this](Program& p, const std::string& defines) {
    return buildProgram(p, scene_shaders::meshVertex(defines), scene_shaders::meshFragment(defines), why);
  };
  const std::string baked = "#define BAKED 1\n";
  if (!mesh(lit_, "") || !mesh(shadowed_, "#define SHADOWS 1\n") || !mesh(mirror_, "#define MIRROR 1\n") ||
      !mesh(litBaked_, baked) || !mesh(shadowedBaked_, baked + "#define SHADOWS 1\n") ||
      !buildProgram(depth_, scene_shaders::kDepthVertex, scene_shaders::kDepthFragment, why) ||
      !buildProgram(depthBaked_, scene_shaders::kDepthBakedVertex, scene_shaders::kDepthFragment, why)) {
    return false;
  }
  skyProgram_ = gl::buildProgram(scene_shaders::kSkyVertex, scene_shaders::kSkyFragment, why);
  if (!skyProgram_) return false;
  uSkyCameraPos_ = glGetUniformLocation(skyProgram_, "uCameraPos");
  uSkyInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
  uSkyZenith_ = glGetUniformLocation(skyProgram_, "uZenith");
  uSkyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
  uSkyCloudLayers_ = glGetUniformLocation(skyProgram_, "uCloudLayers");
  stretchProgram_ = gl::buildProgram(scene_shaders::kStretchVertex, scene_shaders::kStretchFragment, why);
  if (!stretchProgram_) return false;
  glUseProgram(stretchProgram_);
  glUniform1i(glGetUniformLocation(stretchProgram_, "uPicture"), 0);
  foldedStretchProgram_ = gl::buildProgram(scene_shaders::kStretchVertex, scene_shaders::kStretchFoldedFragment, why);
  if (!foldedStretchProgram_) return false;
  glUseProgram(foldedStretchProgram_);
  glUniform1i(glGetUniformLocation(foldedStretchProgram_, "uPicture"), 0);
  uStretchFold_ = glGetUniformLocation(foldedStretchProgram_, "uFold");
  glUseProgram(0);
  glGenVertexArrays(1, &skyVao_);
  for (View* v : {&screen_, &texture_, &shadow_}) glGenBuffers(1, &v->instanceBuffer);
  blobTexture_ = makeBlobTexture();
  puffTexture_ = makeBlobTexture(255);

  for (int p = 0; p < static_cast<int>(Primitive::Count); ++p) {
    MeshData data = buildPrimitive(static_cast<Primitive>(p));
    GpuMesh& m = meshes_[p];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    for (GLuint a = 3; a <= 9; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
  return true;
}

Camera* SceneRenderer::screenCamera(Engine& engine) {
  Camera* best = nullptr;
  for (Component* c : engine.componentsOf(Camera::staticClass())) {
    auto* cam = static_cast<Camera*>(c);
    if (!cam->isActiveAndEnabled() || !cam->targetTexture.empty()) continue;
    if (!best || cam->depth > best->depth) best = cam;
  }
  return best;
}

void SceneRenderer::addInstance(View& view, Primitive mesh, GLuint texture, Kind kind, const Instance& inst, float key) {
  const bool transparent = inst.color.w < 0.999f;
  auto same = [&](const Batch& b) {
    return b.mesh == mesh && b.texture == texture && b.transparent == transparent && b.kind == kind;
  };
  auto it = std::find_if(view.batches.begin(), view.batches.end(), same);
  if (it == view.batches.end()) {
    view.batches.push_back(Batch{mesh, texture, transparent, kind, {}});
    it = view.batches.end() - 1;
  }
  it->items.push_back(Keyed{key, inst});
  ++stats_.instances;
}

GLuint SceneRenderer::textureTarget(const RenderSettings& settings, const std::string& name) {
  RenderTexturePtr asked = settings.findRenderTexture(name);
  if (!asked) return 0;
  TextureTarget& t = textureTargets_[name];
  // The screen's size decides how fine the picture needs to be.
  const int w = reflectionSide(asked->width, preset_.reflectionScale, sceneSize_);
  const int h = reflectionSide(asked->height, preset_.reflectionScale, sceneSize_);
  if (!t.target.ensure({w, h}, gl::RenderTarget::Kind::ColourAndDepth)) return 0;
  t.lastUsed = frame_;
  return t.target.texture();
}

void SceneRenderer::gather(Engine& engine, Camera* camera, View& view, Pass pass, gl::TextureCache& textures) {
  for (Batch& b : view.batches) b.items.clear();
  if (pass == Pass::Screen) {
    blobCasters_.clear();
    wanted_.clear();
  }
  const Frustum frustum(view.viewProj, pass != Pass::Texture);
  for (MeshRenderer* r : still_.loose(engine)) {
    if (!r->visible || !r->isActiveAndEnabled()) continue;
    glm::mat4 model = glm::scale(r->transform().localToWorld(), r->size);
    float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                    glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                    glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
    // What would cover less than a pixel or so is left out: a town's posts,
    // hands and hydrants far down the road. A flat mirror magnifies nothing
    // and its path is longer than its camera's distance, so what is too small
    // for the screen is too small in a reflection.
    if (pass != Pass::Shadow && radius < preset_.detailAngle * glm::distance(glm::vec3(model[3]), view.eye)) {
      if (pass == Pass::Screen) ++stats_.culled;
      continue;
    }
    if (frustum.sphereOutside(glm::vec3(model[3]), radius)) {
      if (pass == Pass::Screen) ++stats_.culled;
      continue;
    }
    // Only the screen's camera prepares what it draws: a mirror asked again
    // by its own companion would make a companion for that one.
    if (pass == Pass::Screen) {
      for (const auto& comp : r->object().components()) comp->onWillRender(*camera);
    }
    const Material* m = r->material(0).get();
    const bool mirror = m && m->shader() == kMirrorShaderName;
    // A mirror is not seen in reflections (it is the plane they are cut at), nor casts shadows.
    if (mirror && pass != Pass::Screen) continue;

    const PartLook look = partLookOf(m);
    Instance inst{model, look.color, look.uvTransform, look.params};
    GLuint texture = look.texture.empty() ? textures.white() : textures.get(look.texture).id;
    Kind kind = Kind::Lit;
    if (pass == Pass::Shadow) {
      if (inst.color.w < 0.999f) continue;
      texture = 0;
    }
    // Without reflections (or before the texture exists) a mirror shows its own colour.
    if (mirror && preset_.reflections) {
      const std::string name = m->getTexture(kReflectionProperty);
      if (GLuint reflection = name.empty() ? 0 : textureTarget(engine.renderSettings(), name); reflection) {
        kind = Kind::Mirror;
        // The picture in it is lit already; its colour only tints it.
        inst.color.w = 1.0f;
        inst.params.x = 0.0f;
        texture = reflection;
        if (std::find(wanted_.begin(), wanted_.end(), name) == wanted_.end()) wanted_.push_back(name);
      }
    }
    if (pass == Pass::Screen && !preset_.shadowMap) {
      if (Object* holder = blobHolder(r->object())) noteBlobCaster(*holder, model);
    }
    // Opaque meshes go near to far, and big ones (the ground, long roads)
    // after the rest: what they hide then fails the depth test unshaded.
    const float key = glm::length(glm::vec3(model[3]) - view.eye) + 2.0f * radius;
    const glm::vec3 worldSize(glm::length(model[0]), glm::length(model[1]), glm::length(model[2]));
    addInstance(view, wideFormOf(primitiveFromName(r->mesh), worldSize), texture, kind, inst, key);
  }
  if (pass != Pass::Shadow) gatherLines(engine, view, pass, textures);
  if (pass == Pass::Screen) {
    gatherParticles(engine, view, textures);
    addBlobs(view);
  }
  pickMerged(view, pass, textures);
}

void SceneRenderer::uploadMerged() {
  const auto& batches = still_.batches();
  while (gpuBatches_.size() < batches.size()) {
    GpuBatch g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertices);
    glGenBuffers(1, &g.indices);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    constexpr auto stride = static_cast<GLsizei>(sizeof(BakedVertex));
    auto attribute = [](GLuint at, GLint n, size_t offset) {
      glEnableVertexAttribArray(at);
      glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(BakedVertex, position));
    attribute(1, 3, offsetof(BakedVertex, normal));
    attribute(2, 2, offsetof(BakedVertex, uv));
    attribute(3, 4, offsetof(BakedVertex, color));
    attribute(4, 2, offsetof(BakedVertex, lit));  // lit, then foot
    gpuBatches_.push_back(g);
  }
  for (size_t i = 0; i < batches.size(); ++i) {
    const StaticBatches::Batch& b = batches[i];
    GpuBatch& g = gpuBatches_[i];
    if (g.version == b.version) continue;
    g.version = b.version;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(BakedVertex)), b.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)),
                 b.indices.data(), GL_STATIC_DRAW);
  }
  glBindVertexArray(0);
}

// The squares of the merged meshes in sight, near to far within each mesh;
// on the screen and in mirrors each square leaves out its members too small for the
// distance of its nearest corner, as a single renderer would be left out.
void SceneRenderer::pickMerged(View& view, Pass pass, gl::TextureCache& textures) {
  view.merged.clear();
  const Frustum frustum(view.viewProj, pass != Pass::Texture);
  const auto& batches = still_.batches();
  std::vector<std::pair<float, const StaticBatches::Cell*>> inSight;
  for (size_t i = 0; i < batches.size() && i < gpuBatches_.size(); ++i) {
    const StaticBatches::Batch& b = batches[i];
    inSight.clear();
    for (const StaticBatches::Cell& c : b.cells) {
      if (frustum.boxOutside(c.min, c.max)) continue;
      inSight.emplace_back(StaticBatches::distanceToBox(view.eye, c.min, c.max), &c);
    }
    View::Merged m{i, 0, {}, {}, -1e30f};
    // In the order they lie in the mesh, so that whole squares side by side join into one run:
    // a software renderer pays for each run it is given.
    uint32_t runEnd = ~0u;
    for (const auto& [distance, c] : inSight) {
      const uint32_t whole = c->indexEnd.back() - c->firstIndex;
      const uint32_t count = pass != Pass::Shadow ? StaticBatches::indexCountAt(*c, distance, preset_.detailAngle) : whole;
      if (count == 0) continue;
      if (c->firstIndex == runEnd) {
        m.counts.back() += static_cast<GLsizei>(count);
      } else {
        m.counts.push_back(static_cast<GLsizei>(count));
        m.starts.push_back(reinterpret_cast<const void*>(static_cast<size_t>(c->firstIndex) * sizeof(uint32_t)));
      }
      runEnd = count == whole ? c->indexEnd.back() : ~0u;
      // As a batch of single parts is keyed: its farthest member, the big ones later.
      const float reach = distance + glm::length(c->max - c->min) + 2.0f * c->radius.front();
      m.key = std::max(m.key, reach);
    }
    if (m.counts.empty()) continue;
    m.texture = pass == Pass::Shadow || b.texture.empty() ? textures.white() : textures.get(b.texture).id;
    view.merged.push_back(std::move(m));
  }
  std::sort(view.merged.begin(), view.merged.end(),
            [](const View::Merged& x, const View::Merged& y) { return x.key < y.key; });
}

void SceneRenderer::drawMerged(const View& view, const Program& program, size_t only) {
  for (size_t k = 0; k < view.merged.size(); ++k) {
    if (only != kAllMerged && k != only) continue;
    const View::Merged& m = view.merged[k];
    glBindVertexArray(gpuBatches_[m.batch].vao);
    if (program.textured >= 0) {
      glBindTexture(GL_TEXTURE_2D, m.texture);
      glUniform1i(program.textured, m.texture != whiteTexture_);
    }
    const auto runs = static_cast<GLsizei>(m.counts.size());
#ifdef __EMSCRIPTEN__
    // WebGL2 has no multi-draw without an extension.
    for (GLsizei i = 0; i < runs; ++i) glDrawElements(GL_TRIANGLES, m.counts[i], GL_UNSIGNED_INT, m.starts[i]);
#else
    glMultiDrawElements(GL_TRIANGLES, m.counts.data(), GL_UNSIGNED_INT, m.starts.data(), runs);
#endif
    ++stats_.drawCalls;
    stats_.merged += runs;
  }
}

// A line (a ray of light) is a thin unlit box from its first point to its
// second, in its two colours' mean: seen from any side it is a streak.
void SceneRenderer::gatherLines(Engine& engine, View& view, Pass pass, gl::TextureCache& textures) {
  const Frustum frustum(view.viewProj, pass != Pass::Texture);
  for (Component* c : engine.componentsOf(LineRenderer::staticClass())) {
    auto* line = static_cast<LineRenderer*>(c);
    if (!line->isActiveAndEnabled()) continue;
    const glm::vec3 a = line->points[0], b = line->points[1];
    const glm::vec3 along = b - a;
    const float length = glm::length(along);
    const glm::vec4 color = 0.5f * (line->startColor + line->endColor);
    if (length < 1e-4f || color.w <= 0.0f) continue;
    const float width = std::max(0.5f * (line->startWidth + line->endWidth), 1e-3f);
    const glm::vec3 middle = 0.5f * (a + b);
    if (frustum.sphereOutside(middle, 0.5f * length + width)) continue;
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), middle) * glm::mat4_cast(lookRotation(along)) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(width, width, length));
    const Instance inst{model, color, glm::vec4(1, 1, 0, 0), glm::vec4(0, 0, 0, 0)};
    addInstance(view, Primitive::Box, textures.white(), Kind::Lit, inst, glm::length(middle - view.eye));
  }
}

// Chips are small unlit boxes tumbling about their axes; puffs soft white
// discs tinted by their colour, turned to face the eye. Only the screen draws
// them: they are too small for mirrors and cast no shadow.
void SceneRenderer::gatherParticles(Engine& engine, View& view, gl::TextureCache& textures) {
  const Frustum frustum(view.viewProj, true);
  for (Component* c : engine.componentsOf(ParticleSystem::staticClass())) {
    auto* system = static_cast<ParticleSystem*>(c);
    if (!system->isActiveAndEnabled() || system->particles().empty()) continue;
    const bool puff = system->look == "puff";
    for (const Particle& p : system->particles()) {
      glm::vec4 color = system->shownColor(p);
      // A puff is blended whatever its alpha: its edge is soft.
      if (puff) color.w = std::min(color.w, 0.99f);
      if (color.w <= 0.01f || frustum.sphereOutside(p.position, p.size)) continue;
      glm::mat4 model = glm::translate(glm::mat4(1.0f), p.position);
      if (puff) {
        const glm::vec3 toEye = view.eye - p.position;
        if (glm::dot(toEye, toEye) < 1e-6f) continue;
        // The plane's face (+y) toward the eye.
        model *= glm::mat4_cast(lookRotation(toEye) * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
        model = glm::scale(model, glm::vec3(p.size, 1.0f, p.size));
      } else {
        const float axis = glm::length(p.axis);
        if (axis > 1e-4f) model = glm::rotate(model, glm::radians(p.spin * p.age), p.axis / axis);
        model = glm::scale(model, glm::vec3(p.size, p.size * 0.3f, p.size * 0.8f));
      }
      const Instance inst{model, color, glm::vec4(1, 1, 0, 0), glm::vec4(0, 0, 0, 0)};
      addInstance(view, puff ? Primitive::Plane : Primitive::Box, puff ? puffTexture_ : textures.white(), Kind::Lit, inst,
                  glm::length(p.position - view.eye));
    }
  }
}

void SceneRenderer::noteBlobCaster(Object& holder, const glm::mat4& model) {
  auto [it, added] = blobCasters_.try_emplace(&holder);
  BlobCaster& b = it->second;
  if (added) {
    const Transform& t = holder.transform();
    const glm::vec3 f = t.forward();
    const float yaw = std::atan2(f.x, f.z);
    b.origin = t.position();
    b.yaw = glm::mat3(glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0)));
    b.min = glm::vec3(1e9f);
    b.max = glm::vec3(-1e9f);
    b.bottom = 1e9f;
  }
  // The unit cube's corners, in the caster's level frame: centre and half extents.
  const glm::mat3 toLevel = glm::transpose(b.yaw);
  const glm::mat3 a = toLevel * glm::mat3(model);
  const glm::vec3 centre = toLevel * (glm::vec3(model[3]) - b.origin);
  const glm::vec3 half = 0.5f * (glm::abs(a[0]) + glm::abs(a[1]) + glm::abs(a[2]));
  b.min = glm::min(b.min, centre - half);
  b.max = glm::max(b.max, centre + half);
  b.bottom = std::min(b.bottom, model[3].y - half.y);
}

void SceneRenderer::addBlobs(View& view) {
  for (const auto& [holder, b] : blobCasters_) {
    const glm::vec3 size = b.max - b.min;
    const glm::vec3 centre = 0.5f * (b.max + b.min);
    // Just above the ground it stands on, a little wider than the footprint.
    glm::vec3 at = b.origin + b.yaw * glm::vec3(centre.x, 0.0f, centre.z);
    at.y = b.bottom + 0.03f;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), at) * glm::mat4(b.yaw) *
                      glm::scale(glm::mat4(1.0f), glm::vec3(size.x * 1.3f + 0.4f, 1.0f, size.z * 1.15f + 0.4f));
    const Instance inst{model, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f), glm::vec4(1, 1, 0, 0), glm::vec4(0.0f)};
    addInstance(view, Primitive::Plane, blobTexture_, Kind::Blob, inst, glm::length(at - view.eye));
    ++stats_.blobs;
  }
}

void SceneRenderer::finish(View& view) {
  view.order.clear();
  for (size_t i = 0; i < view.batches.size(); ++i) {
    Batch& b = view.batches[i];
    if (b.items.empty()) continue;
    // See-through meshes blend far to near instead.
    std::sort(b.items.begin(), b.items.end(),
              [&b](const Keyed& x, const Keyed& y) { return b.transparent ? x.key > y.key : x.key < y.key; });
    b.lastKey = b.transparent ? b.items.front().key : b.items.back().key;
    view.order.push_back(i);
  }
  // Batches by their farthest or biggest member: the ground's batch goes last.
  std::sort(view.order.begin(), view.order.end(),
            [&view](size_t x, size_t y) { return view.batches[x].lastKey < view.batches[y].lastKey; });
  view.upload.clear();
  view.firstInstance.assign(view.batches.size(), 0);
  for (size_t i : view.order) {
    view.firstInstance[i] = view.upload.size();
    for (const Keyed& k : view.batches[i].items) view.upload.push_back(k.instance);
  }
  if (view.upload.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, view.instanceBuffer);
  // Orphan last frame's storage so the driver need not wait for it.
  const auto bytes = static_cast<GLsizeiptr>(view.upload.size() * sizeof(Instance));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, view.upload.data());
}

void SceneRenderer::drawSky(const View& view, const Sky& sky) {
  glDepthMask(GL_FALSE);
  glUseProgram(skyProgram_);
  glm::mat4 inv = glm::inverse(view.viewProj);
  glUniformMatrix4fv(uSkyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(uSkyCameraPos_, 1, glm::value_ptr(view.eye));
  glUniform3fv(uSkyZenith_, 1, glm::value_ptr(sky.zenith));
  glUniform3fv(uSkyHorizon_, 1, glm::value_ptr(sky.horizon));
  glUniform1i(uSkyCloudLayers_, preset_.cloudLayers);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
}

void SceneRenderer::drawBatches(const View& view, const Program& program, Kind kind, bool transparent, float fromKey,
                                float toKey) {
  for (size_t n = 0; n < view.order.size(); ++n) {
    const size_t i = transparent ? view.order[view.order.size() - 1 - n] : view.order[n];
    const Batch& b = view.batches[i];
    if (b.transparent != transparent || b.kind != kind || b.lastKey < fromKey || b.lastKey >= toKey) continue;
    const GpuMesh& m = meshes_[static_cast<int>(b.mesh)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, view.instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const size_t base = view.firstInstance[i] * sizeof(Instance);
    for (GLuint col = 0; col < 4; ++col) {
      glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + col * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, uvTransform)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, params)));
    if (kind == Kind::Mirror) {
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, whiteTexture_);
      glUniform1i(program.textured, 0);
    } else if (program.textured >= 0) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glUniform1i(program.textured, b.texture != whiteTexture_);
    }
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.items.size()));
    ++stats_.drawCalls;
  }
}

void SceneRenderer::useProgram(const Program& p, const View& view, const Sky& sky, glm::ivec2 size) {
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
  glUniform3fv(p.cameraPos, 1, glm::value_ptr(view.eye));
  glUniform3fv(p.sunDir, 1, glm::value_ptr(kSunDir));
  glUniform3fv(p.fogColor, 1, glm::value_ptr(sky.fog));
  glUniform1f(p.fogDensity2, kFogDensity * kFogDensity);
  glUniform1i(p.texture, 0);
  if (p.shadowMap >= 0) {
    glUniform1i(p.shadowMap, 1);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
    glUniform1f(p.shadowTexel, 0.75f / kShadowMapSide);
  }
  if (p.reflection >= 0) {
    glUniform1i(p.reflection, 2);
    glUniform2f(p.invViewport, 1.0f / static_cast<float>(size.x), 1.0f / static_cast<float>(size.y));
  }
}

void SceneRenderer::drawView(const View& view, const Sky& sky, bool mirrored, glm::ivec2 size, bool withShadows) {
  glClearColor(sky.flat.x, sky.flat.y, sky.flat.z, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // A mirrored view turns every face's winding round.
  glFrontFace(mirrored ? GL_CW : GL_CCW);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  // The merged meshes take their turns among the single parts' batches by
  // the same key: where two faces lie in one plane (a bay marked on a
  // pavement) the one drawn later shows, as before the town was merged.
  const Program& lit = withShadows ? shadowed_ : lit_;
  const Program& baked = withShadows ? shadowedBaked_ : litBaked_;
  float fromKey = -1e30f;
  for (size_t i = 0; i < view.merged.size(); ++i) {
    if (!view.upload.empty()) {
      useProgram(lit, view, sky, size);
      drawBatches(view, lit, Kind::Lit, false, fromKey, view.merged[i].key);
    }
    useProgram(baked, view, sky, size);
    drawMerged(view, baked, i);
    fromKey = view.merged[i].key;
  }
  if (!view.upload.empty()) {
    useProgram(lit, view, sky, size);
    drawBatches(view, lit, Kind::Lit, false, fromKey);
    useProgram(mirror_, view, sky, size);
    drawBatches(view, mirror_, Kind::Mirror, false);
  }
  if (sky.gradient) drawSky(view, sky);
  if (!view.upload.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    useProgram(lit_, view, sky, size);
    // Blobs lie on the road: pulled toward the camera so they win against it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -8.0f);
    drawBatches(view, lit_, Kind::Blob, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    drawBatches(view, lit_, Kind::Lit, true);
    glDepthMask(GL_TRUE);
  }
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::drawTextures(Engine& engine, const Sky& sky, gl::TextureCache& textures) {
  for (const std::string& name : wanted_) {
    Camera* source = nullptr;
    for (Component* c : engine.componentsOf(Camera::staticClass())) {
      auto* cam = static_cast<Camera*>(c);
      // A mirror keeps its companion camera switched off and prepares it
      // itself; such a camera is drawn whenever its picture is on screen.
      if (cam->targetTexture == name && cam->object().activeInHierarchy()) source = cam;
      if (source) break;
    }
    auto it = textureTargets_.find(name);
    if (!source || it == textureTargets_.end()) continue;
    gl::RenderTarget& target = it->second.target;
    // A target made again (a new size) holds nothing yet and is drawn at once.
    TextureTarget& t = it->second;
    if (t.drawn >= 0 && t.drawnSize == target.size() && frame_ - t.drawn < preset_.reflectionEvery) continue;
    t.drawn = frame_;
    t.drawnSize = target.size();
    texture_.viewProj = source->projectionMatrix() * source->viewMatrix();
    texture_.eye = eyeOf(source->viewMatrix());
    gather(engine, source, texture_, Pass::Texture, textures);
    finish(texture_);
    target.bind();
    // The sky seen in a mirror below the eye is the sky overhead.
    Sky mirrored = sky;
    mirrored.gradient = false;
    mirrored.flat = source->clearToSky ? glm::mix(sky.horizon, sky.zenith, 0.6f) : glm::vec3(source->background);
    drawView(texture_, mirrored, source->invertCulling, target.size(), false);
    ++stats_.reflections;
  }
}

void SceneRenderer::drawShadowMap(Engine& engine, Camera& camera, gl::TextureCache& textures) {
  if (!shadowMap_.ensure({kShadowMapSide, kShadowMapSide}, gl::RenderTarget::Kind::DepthOnly)) return;
  const Transform& t = camera.transform();
  glm::vec3 ahead = t.forward();
  ahead.y = 0.0f;
  if (glm::dot(ahead, ahead) > 1e-6f) ahead = glm::normalize(ahead);
  const glm::vec3 focus = t.position() + ahead * kShadowFocusAhead;
  // The sun's turn only; the box is placed around the focus in whole texels,
  // so shadow edges do not crawl as the camera moves.
  const glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), -kSunDir, glm::vec3(0, 1, 0));
  const glm::vec3 f = glm::vec3(view * glm::vec4(focus, 1.0f));
  const float texel = 2.0f * kShadowHalfExtent / kShadowMapSide;
  const glm::vec2 c = glm::floor(glm::vec2(f) / texel) * texel;
  const glm::mat4 projection = glm::orthoLH(c.x - kShadowHalfExtent, c.x + kShadowHalfExtent, c.y - kShadowHalfExtent,
                                            c.y + kShadowHalfExtent, f.z - 200.0f, f.z + 200.0f);
  shadow_.viewProj = projection * view;
  shadow_.eye = focus + kSunDir * 200.0f;  // drawing order only
  gather(engine, nullptr, shadow_, Pass::Shadow, textures);
  finish(shadow_);
  const glm::mat4 toTexture = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
  shadowMatrix_ = toTexture * shadow_.viewProj;

  shadowMap_.bind();
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depth_.id);
  glUniformMatrix4fv(depth_.viewProj, 1, GL_FALSE, glm::value_ptr(shadow_.viewProj));
  drawBatches(shadow_, depth_, Kind::Lit, false);
  glUseProgram(depthBaked_.id);
  glUniformMatrix4fv(depthBaked_.viewProj, 1, GL_FALSE, glm::value_ptr(shadow_.viewProj));
  drawMerged(shadow_, depthBaked_);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::stretch(GLuint picture, bool sharp, const ColourFold& fold) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // The plain copy when nothing lies over the picture: the software renderer
  // has a fast path for a shader that only reads one picture.
  if (fold.identity()) {
    glUseProgram(stretchProgram_);
  } else {
    glUseProgram(foldedStretchProgram_);
    glUniform4f(uStretchFold_, fold.add.r, fold.add.g, fold.add.b, fold.keep);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture);
  const GLint filter = sharp ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
}

void SceneRenderer::draw(Engine& engine, GLuint framebuffer, glm::ivec2 size, gl::TextureCache& textures) {
  stats_ = {};
  ++frame_;
  whiteTexture_ = textures.white();
  sceneSize_ = size;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size.x, size.y);
  Camera* camera = screenCamera(engine);
  if (!camera) {
    glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  if (!camera->customMatrices && size.y > 0) camera->aspect = static_cast<float>(size.x) / size.y;
  if (still_.refresh(engine)) uploadMerged();
  const glm::vec3 background(camera->background);
  Sky sky;
  sky.zenith = background * 0.85f;
  sky.horizon = glm::mix(background, glm::vec3(0.92f, 0.95f, 1.0f), 0.55f);
  sky.gradient = camera->clearToSky && preset_.skyGradient;
  // Without the gradient the sky is one colour, and the fog fades into it.
  sky.flat = camera->clearToSky ? glm::mix(sky.horizon, sky.zenith, 0.3f) : background;
  sky.fog = sky.gradient ? sky.horizon : sky.flat;

  screen_.viewProj = camera->projectionMatrix() * camera->viewMatrix();
  screen_.eye = camera->transform().position();
  gather(engine, camera, screen_, Pass::Screen, textures);
  finish(screen_);
  if (preset_.reflections) drawTextures(engine, sky, textures);
  const bool shadows = preset_.shadowMap && (drawShadowMap(engine, *camera, textures), shadowMap_.ready());
  for (auto it = textureTargets_.begin(); it != textureTargets_.end();) {
    const bool gone = !engine.renderSettings().findRenderTexture(it->first);
    it = (gone || frame_ - it->second.lastUsed > kUnusedTargetFrames) ? textureTargets_.erase(it) : std::next(it);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size.x, size.y);
  if (shadows) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
    glActiveTexture(GL_TEXTURE0);
  }
  drawView(screen_, sky, false, size, shadows);
}

}  // namespace bd
