/*
 * Draws the scene's mesh renderers as seen by one camera, with one instanced draw call per batch.
 * Each frame, draw picks the camera and has gather cull the renderers and sort them into batches
 * by mesh, texture and transparency. It then orders the batches, packs their instances into one
 * shared buffer and draws opaque batches, sky and see-through batches in that order. init must
 * have succeeded first, since it builds the programs and vertex arrays that every later call uses,
 * and all of it needs a current GL context.
 */
#include "platform/window/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/window/gl_util.h"

namespace bd {

namespace {

// Light is worked out per vertex: the town is flat faces lit by one distant
// sun, where that is exact, and a software renderer spends its time per
// pixel. Fog stays per pixel: a road's corners are hundreds of metres apart.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvTransform;
layout(location = 9) in vec4 aParams;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
out vec2 vUv;
out vec4 vColor;
out vec3 vFromCamera;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  // Models are rotation times per-axis scale: dividing by the squared scale
  // turns the normal the way the inverse transpose would.
  mat3 m = mat3(aModel);
  vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vec3 n = normalize(m * (aNormal / max(scale2, vec3(1e-8))));
  float sun = max(dot(n, uSunDir), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 light = mix(vec3(0.32, 0.31, 0.30), vec3(0.50, 0.54, 0.60), sky) + vec3(0.72, 0.68, 0.60) * sun;
  vColor = vec4(aColor.rgb * mix(vec3(1.0), light, aParams.x), aColor.a);
  vFromCamera = world.xyz - uCameraPos;
  vUv = aUv * aUvTransform.xy + aUvTransform.zw;
  gl_Position = uViewProj * world;
}
)";

// Fog is mixed into the colour only, so a see-through mesh keeps its own opacity at a distance.
const char* kMeshFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vFromCamera;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform vec3 uFogColor;
uniform float uFogDensity2;
out vec4 fragColor;
void main() {
  vec4 base = vColor;
  if (uTextured) base *= texture(uTexture, vUv);
  float fog = exp(-dot(vFromCamera, vFromCamera) * uFogDensity2);
  fragColor = vec4(mix(uFogColor, base.rgb, fog), base.a);
}
)";

// The sky goes on after the opaque meshes, at the far plane, only where
// nothing else was drawn.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDir;
void main() {
  // One triangle that covers the screen. Points of the far plane are affine
  // in screen position, so the ray interpolates exactly.
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = far.xyz / far.w - uCameraPos;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The square root hurries the change near the horizon: a ray with up = 0.25 is already halfway to
// the zenith colour. Below the horizon the colour darkens, to 0.75 of itself straight down.
const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  float up = vDir.y * inversesqrt(dot(vDir, vDir));
  vec3 color = up >= 0.0 ? mix(uHorizon, uZenith, sqrt(up)) : uHorizon * (1.0 + 0.25 * up);
  fragColor = vec4(color, 1.0);
}
)";

// The sun's direction, toward it: high, from the front left.
const glm::vec3 kSunDir = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.45f));
// The shader takes the square of this, and a mesh keeps exp(-(distance * density)²) of its own
// colour: about 82% at 100 units (0.45² = 0.2025) and about 4% at 400 (1.8² = 3.24).
constexpr float kFogDensity = 0.0045f;

// The six planes that bound what a view-projection matrix shows, in world space, with their
// normals pointing inward.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    // glm indexes by column, so the transpose makes t[i] the matrix's row i. A point is in view
    // when -w <= x <= w, which means that row 3 plus row 0 and row 3 minus row 0 both give zero or
    // more for it; y and z work the same way.
    glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // Dividing all four parts by the normal's length turns the plane equation into a true
    // distance, which sphereOutside can compare with a radius.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  // Errs toward drawing: a sphere beyond a corner may be outside no single plane and still pass,
  // which costs a draw but never drops something in view.
  bool sphereOutside(glm::vec3 c, float r) const {
    for (const auto& p : planes) {
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
    }
    return false;
  }
};

bool isUnlit(const std::string& shader) {
  // rfind with position 0 can match only at the very start, so this is a prefix test that does not
  // search the rest of the name.
  return shader.rfind("Unlit", 0) == 0 || shader.rfind("UI/", 0) == 0 || shader.rfind("Sprites/", 0) == 0;
}

}  // namespace

// GL deletes names in whichever context is current, so the one that init ran in must still be
// current here.
SceneRenderer::~SceneRenderer() {
  for (auto& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vertices) glDeleteBuffers(1, &m.vertices);
    if (m.indices) glDeleteBuffers(1, &m.indices);
  }
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (program_) glDeleteProgram(program_);
  if (skyProgram_) glDeleteProgram(skyProgram_);
}

// Returns false as soon as a program fails to build, with why handed to the builder for the
// reason. Nothing is drawn with a half-built renderer, and a first program that did build is left
// to the destructor.
bool SceneRenderer::init(std::string& why) {
  program_ = gl::buildProgram(kMeshVertex, kMeshFragment, why);
  if (!program_) return false;
  skyProgram_ = gl::buildProgram(kSkyVertex, kSkyFragment, why);
  if (!skyProgram_) return false;
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uCameraPos_ = glGetUniformLocation(program_, "uCameraPos");
  uSunDir_ = glGetUniformLocation(program_, "uSunDir");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uFogDensity2_ = glGetUniformLocation(program_, "uFogDensity2");
  uTexture_ = glGetUniformLocation(program_, "uTexture");
  uTextured_ = glGetUniformLocation(program_, "uTextured");
  uSkyCameraPos_ = glGetUniformLocation(skyProgram_, "uCameraPos");
  uSkyInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
  uSkyZenith_ = glGetUniformLocation(skyProgram_, "uZenith");
  uSkyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
  // The sky's vertices come from gl_VertexID alone, but a core profile still refuses to draw
  // without a vertex array bound, so this one stays empty.
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &instanceBuffer_);

  for (int p = 0; p < static_cast<int>(Primitive::Count); ++p) {
    MeshData data = buildPrimitive(static_cast<Primitive>(p));
    // The enum's value is the slot in meshes_, and drawBatches finds the mesh by the same cast.
    GpuMesh& m = meshes_[p];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.indices);
    // The vertex array records this binding, so it has to be bound already. The vertex buffer is
    // recorded differently, by each glVertexAttribPointer call below.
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
    // Locations 3 to 6 are the model matrix's columns, then come colour, UV transform and
    // parameters. A divisor of 1 advances them once per instance. Their pointers are left to
    // drawBatches, because they move with each batch.
    for (GLuint a = 3; a <= 9; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
  return true;
}

// The enabled camera with the greatest depth wins, and the first one found keeps a tie. Cameras
// that name a target texture are passed over; null means that no camera is left.
Camera* SceneRenderer::screenCamera(Engine& engine) {
  Camera* best = nullptr;
  for (Component* c : engine.componentsOf(Camera::staticClass())) {
    auto* cam = static_cast<Camera*>(c);
    if (!cam->isActiveAndEnabled() || !cam->targetTexture.empty()) continue;
    if (!best || cam->depth > best->depth) best = cam;
  }
  return best;
}

void SceneRenderer::gather(Engine& engine, Camera& camera, const glm::mat4& viewProj, gl::TextureCache& textures) {
  // Only the items go: the batches stay, so their storage is reused and a batch with no members
  // this frame is skipped in draw.
  for (Batch& b : batches_) b.items.clear();
  const Frustum frustum(viewProj);
  const glm::vec3 cameraPos = camera.transform().position();
  // Remembers the previous renderer's batch, so a run of renderers with the same mesh and texture
  // needs no search.
  size_t last = 0;
  for (Component* c : engine.componentsOf(MeshRenderer::staticClass())) {
    auto* r = static_cast<MeshRenderer*>(c);
    if (!r->visible || !r->isActiveAndEnabled()) continue;
    glm::mat4 model = glm::scale(r->transform().localToWorld(), r->size);
    // The matrix's columns are the scaled axes, so this is half the diagonal of a unit box: scales
    // 2, 4 and 4 give 0.5 * sqrt(36) = 3. A mesh reaching outside the unit box centred on its
    // origin could be culled while still in view.
    float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                    glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                    glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
    if (frustum.sphereOutside(glm::vec3(model[3]), radius)) {
      ++stats_.culled;
      continue;
    }
    // Runs only for renderers that passed culling, and before the material is read, so a material
    // changed here shows in this same frame. The model matrix is already taken by now.
    for (const auto& comp : r->object().components()) comp->onWillRender(camera);

    // What a renderer without a material gets: white, untouched UVs, and params.x = 1 for full
    // lighting. An unlit shader sets that to 0 further down.
    Instance inst{model, glm::vec4(1.0f), glm::vec4(1, 1, 0, 0), glm::vec4(1, 0, 0, 0)};
    GLuint texture = textures.white();
    if (const Material* m = r->material(0).get()) {
      inst.color = m->color();
      if (std::string tex = m->getTexture("_MainTex"); !tex.empty()) texture = textures.get(tex).id;
      glm::vec4 st = m->getVector("_MainTex_ST", glm::vec4(1, 1, 0, 0));
      glm::vec2 offset = m->getTextureOffset("_MainTex");
      inst.uvTransform = glm::vec4(st.x, st.y, st.z + offset.x, st.w + offset.y);
      if (isUnlit(m->shader())) inst.params.x = 0.0f;
    }
    const Primitive mesh = primitiveFromName(r->mesh);
    // The material's opacity alone decides the pass; the texture's alpha plays no part in the
    // choice.
    const bool transparent = inst.color.w < 0.999f;
    // The size check comes first because last is 0 while there are no batches yet, and indexing
    // would run off the end.
    if (last >= batches_.size() || batches_[last].mesh != mesh || batches_[last].texture != texture ||
        batches_[last].transparent != transparent) {
      last = 0;
      while (last < batches_.size() && (batches_[last].mesh != mesh || batches_[last].texture != texture ||
                                        batches_[last].transparent != transparent)) {
        ++last;
      }
      if (last == batches_.size()) batches_.push_back(Batch{mesh, texture, transparent, {}});
    }
    // Opaque meshes go near to far, and big ones (the ground, long roads)
    // after the rest: what they hide then fails the depth test unshaded.
    const float key = glm::length(glm::vec3(model[3]) - cameraPos) + 2.0f * radius;
    // Example: ground of radius 200 centred 10 away gets key 410, while a box of radius 1 at
    // distance 50 gets 52 and so is drawn first.
    batches_[last].items.push_back(Keyed{key, inst});
    ++stats_.instances;
  }
}

// Changes the program, the vertex array and the depth mask and does not put them back; the caller
// sets what it needs afterwards.
void SceneRenderer::drawSky(const glm::mat4& viewProj, glm::vec3 cameraPos, glm::vec3 zenith, glm::vec3 horizon) {
  glEnable(GL_DEPTH_TEST);
  // The sky lies at depth 1, the same value the buffer is cleared to, so the test must let equal
  // depths pass or no sky would show.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(skyProgram_);
  glm::mat4 inv = glm::inverse(viewProj);
  glUniformMatrix4fv(uSkyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(uSkyCameraPos_, 1, glm::value_ptr(cameraPos));
  glUniform3fv(uSkyZenith_, 1, glm::value_ptr(zenith));
  glUniform3fv(uSkyHorizon_, 1, glm::value_ptr(horizon));
  glBindVertexArray(skyVao_);
  // The corners (-1,-1), (3,-1) and (-1,3) run counter-clockwise, so the triangle survives the
  // back-face culling that the opaque pass leaves on.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void SceneRenderer::drawBatches(bool transparent) {
  for (size_t n = 0; n < order_.size(); ++n) {
    // order_ runs from small keys to large, so see-through batches are taken from its end,
    // farthest first.
    const size_t i = transparent ? order_[order_.size() - 1 - n] : order_[n];
    const Batch& b = batches_[i];
    if (b.transparent != transparent) continue;
    const GpuMesh& m = meshes_[static_cast<int>(b.mesh)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // GL 3.3 draws cannot start at a chosen instance, so the attribute pointers are moved to the
    // batch's first one instead. This must be redone for every batch, even when two share a mesh.
    const size_t base = firstInstance_[i] * sizeof(Instance);
    for (GLuint col = 0; col < 4; ++col) {
      glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + col * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, uvTransform)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, params)));
    glBindTexture(GL_TEXTURE_2D, b.texture);
    // Multiplying by white changes nothing, so the shader is told to skip the texture read for
    // untextured meshes.
    glUniform1i(uTextured_, b.texture != whiteTexture_);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.items.size()));
    ++stats_.drawCalls;
  }
}

void SceneRenderer::draw(Engine& engine, glm::ivec2 viewport, gl::TextureCache& textures) {
  stats_ = {};
  glViewport(0, 0, viewport.x, viewport.y);
  Camera* camera = screenCamera(engine);
  if (!camera) {
    glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  // Set before the projection matrix is asked for, so a resized window is not drawn stretched:
  // 1280 by 720 gives about 1.78. A camera with custom matrices keeps its own aspect, and a zero
  // height is never divided by.
  if (!camera->customMatrices && viewport.y > 0) camera->aspect = static_cast<float>(viewport.x) / viewport.y;
  const glm::mat4 viewProj = camera->projectionMatrix() * camera->viewMatrix();
  const glm::vec3 background(camera->background);
  const glm::vec3 zenith = background * 0.85f;
  const glm::vec3 horizon = glm::mix(background, glm::vec3(0.92f, 0.95f, 1.0f), 0.55f);
  const bool gradient = camera->clearToSky && skyGradient_;
  // Without the gradient the sky is one colour, and the fog fades into it.
  const glm::vec3 flatSky = camera->clearToSky ? glm::mix(horizon, zenith, 0.3f) : background;
  // Distant meshes fade into the colour the sky has at the horizon, so the ground's far edge does
  // not stand out against it.
  const glm::vec3 fogColor = gradient ? horizon : flatSky;

  glClearColor(flatSky.x, flatSky.y, flatSky.z, 1.0f);
  // glClear obeys the depth mask, and drawSky leaves it off, so without this line the old depths
  // could survive into the new frame.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const glm::vec3 cameraPos = camera->transform().position();

  whiteTexture_ = textures.white();
  gather(engine, *camera, viewProj, textures);
  order_.clear();
  for (size_t i = 0; i < batches_.size(); ++i) {
    Batch& b = batches_[i];
    if (b.items.empty()) continue;
    // See-through meshes blend far to near instead.
    std::sort(b.items.begin(), b.items.end(),
              [&b](const Keyed& x, const Keyed& y) { return b.transparent ? x.key > y.key : x.key < y.key; });
    // Either way this is the batch's largest key, since the two kinds are sorted in opposite
    // directions: keys 5, 9 and 30 give 30 for both.
    b.lastKey = b.transparent ? b.items.front().key : b.items.back().key;
    order_.push_back(i);
  }
  // Batches by their farthest or biggest member: the ground's batch goes last.
  std::sort(order_.begin(), order_.end(), [this](size_t x, size_t y) { return batches_[x].lastKey < batches_[y].lastKey; });
  upload_.clear();
  firstInstance_.assign(batches_.size(), 0);
  for (size_t i : order_) {
    // Indexed by the batch's place in batches_, not by its place in order_. If the first two
    // batches drawn hold 3 and 5 instances, they start at 0 and 3.
    firstInstance_[i] = upload_.size();
    for (const Keyed& k : batches_[i].items) upload_.push_back(k.instance);
  }
  // With no instances there is nothing to upload, but the sky may still be wanted.
  if (upload_.empty()) {
    if (gradient) drawSky(viewProj, cameraPos, zenith, horizon);
    glDisable(GL_DEPTH_TEST);
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Orphan last frame's storage so the driver need not wait for it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data());

  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(uCameraPos_, 1, glm::value_ptr(cameraPos));
  glUniform3fv(uSunDir_, 1, glm::value_ptr(kSunDir));
  glUniform3fv(uFogColor_, 1, glm::value_ptr(fogColor));
  glUniform1f(uFogDensity2_, kFogDensity * kFogDensity);
  // The sampler reads unit 0, and unit 0 is made active so that the glBindTexture calls in
  // drawBatches land there.
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Opaque meshes write depth first. The sky then fills only the pixels they left, and see-through
  // meshes come last because they blend with whatever is already behind them.
  drawBatches(false);
  if (gradient) {
    drawSky(viewProj, cameraPos, zenith, horizon);
    // drawSky switched programs. The mesh uniforms need no second upload, because a program keeps
    // its values.
    glUseProgram(program_);
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // See-through meshes are still hidden by nearer opaque ones, but write no depth, so one pane
  // cannot blot out another drawn after it.
  glDepthMask(GL_FALSE);
  drawBatches(true);
  // Puts back depth writes and turns off culling and the depth test, so these settings do not
  // carry over into what is drawn next. Blending stays on.
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace bd
