/*
 * Sets up a mirrored view of the scene for a flat surface each time a camera is about to draw it.
 * onWillRender() works out the plane, gets the texture and that camera's companion, copies the
 * camera settings, gives the companion a reflected view and a projection clipped at the surface,
 * and hands the texture and a lookup matrix to the materials. Each source camera has its own
 * companion, but they share one texture. Both are kept between calls until onDisable() lets them
 * go, and are made again on demand.
 */
#include "effects/planar_realtime_reflection.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/transform.h"

namespace bd {

// Shared by all surfaces, so one surface being prepared also holds off the others.
bool PlanarRealtimeReflection::s_InsideRendering = false;

void PlanarRealtimeReflection::describe(ClassBuilder<PlanarRealtimeReflection>& c) {
  c.field("m_DisablePixelLights", &PlanarRealtimeReflection::m_DisablePixelLights);
  c.field("m_TextureResolution", &PlanarRealtimeReflection::m_TextureResolution);
  c.field("m_clipPlaneOffset", &PlanarRealtimeReflection::m_clipPlaneOffset);
  c.field("m_NormalsFromMesh", &PlanarRealtimeReflection::m_NormalsFromMesh);
  c.field("m_BaseClipOffsetFromMesh", &PlanarRealtimeReflection::m_BaseClipOffsetFromMesh);
  c.field("m_BaseClipOffsetFromMeshInverted", &PlanarRealtimeReflection::m_BaseClipOffsetFromMeshInverted);
  c.field("m_ReflectLayers", &PlanarRealtimeReflection::m_ReflectLayers);
}

PlanarRealtimeReflection::~PlanarRealtimeReflection() {
  engine().renderSettings().releaseRenderTexture(m_ReflectionTexture);
}

bool PlanarRealtimeReflection::meshFirstVertex(glm::vec3& vertex, glm::vec3& normal) const {
  auto* mesh = object().get<MeshRenderer>();
  if (!mesh) return false;
  // The primitives start with their upward face: a plane is nothing else, and
  // the other shapes begin with their top.
  const glm::vec3 half = mesh->size * 0.5f;
  const bool flat = mesh->mesh == "plane" || mesh->mesh == "quad";
  // A box of size (2, 4, 2) gives (-1, 2, -1), on its top face; a plane of the same size gives
  // (-1, 0, -1).
  vertex = glm::vec3(-half.x, flat ? 0.0f : half.y, -half.z);
  normal = glm::vec3(0.0f, 1.0f, 0.0f);
  return true;
}

void PlanarRealtimeReflection::onWillRender(Camera& cam) {
  if (!enabled()) return;
  auto* rend = object().get<MeshRenderer>();
  if (!rend || rend->materials.empty() || !rend->materials[0] || !rend->enabled() || !rend->visible) return;

  glm::vec3 firstVertex{0.0f}, firstNormal{0.0f, 1.0f, 0.0f};
  const bool hasMesh = meshFirstVertex(firstVertex, firstNormal);
  const glm::mat4 localToWorld = transform().localToWorld();
  // The w of 0 leaves the translation out, as a direction needs.
  if (m_NormalsFromMesh && hasMesh) m_calculatedNormal = glm::vec3(localToWorld * glm::vec4(firstNormal, 0.0f));

  // World distance from the pivot to that corner, sideways part included: (-1, 2, -1) on an
  // unscaled object gives the root of 6, about 2.45.
  const float meshOffset =
      hasMesh ? glm::distance(transform().position(), glm::vec3(localToWorld * glm::vec4(firstVertex, 1.0f))) : 0.0f;
  // If both flags are set, this one wins over the inverted one.
  if (m_BaseClipOffsetFromMesh && hasMesh) {
    m_finalClipPlaneOffset = m_clipPlaneOffset + meshOffset;
  } else if (m_BaseClipOffsetFromMeshInverted && hasMesh) {
    m_finalClipPlaneOffset = m_clipPlaneOffset - meshOffset;
  } else {
    m_finalClipPlaneOffset = m_clipPlaneOffset;
  }

  if (s_InsideRendering) return;
  // Cleared only on the last line, so a return added in between would stop all surfaces from
  // updating.
  s_InsideRendering = true;

  Camera* reflectionCamera = CreateSurfaceObjects(cam);
  const glm::vec3 pos = transform().position();
  const glm::vec3 normal = (m_NormalsFromMesh && hasMesh) ? m_calculatedNormal : transform().up();

  RenderSettings& settings = engine().renderSettings();
  const int oldPixelLightCount = settings.pixelLightCount();
  if (m_DisablePixelLights) settings.setPixelLightCount(0);

  UpdateCameraModes(cam, reflectionCamera);

  // The plane is dot(normal, x) + d = 0, shifted along the normal by the offset: a floor at height
  // 2 with offset 0.1 gives d = -2.1, a mirror at height 2.1.
  const float d = -glm::dot(normal, pos) - m_finalClipPlaneOffset;
  glm::mat4 reflection(1.0f);
  CalculateReflectionMatrix(reflection, glm::vec4(normal, d));
  const glm::vec3 oldpos = cam.object().transform().position();
  const glm::vec3 newpos = glm::vec3(reflection * glm::vec4(oldpos, 1.0f));

  reflectionCamera->customMatrices = true;
  // The reflection stands on the right, so world points are mirrored first and then seen through
  // the source camera.
  reflectionCamera->view = cam.viewMatrix() * reflection;
  // Comes after the view is set, because CameraSpacePlane() reads the companion's view matrix.
  const glm::vec4 clipPlane = CameraSpacePlane(*reflectionCamera, pos, normal, 1.0f);
  glm::mat4 projection = cam.projectionMatrix();
  // Moves the near plane onto the surface, so that what lies behind it does not cover the
  // reflection.
  CalculateObliqueMatrix(projection, clipPlane);
  reflectionCamera->projection = projection;
  // Bit 4 is taken out whatever m_ReflectLayers says: 0x1F becomes 0x0F.
  reflectionCamera->cullingMask = m_ReflectLayers & ~(1 << 4);
  reflectionCamera->targetTexture = m_ReflectionTexture->name;

  // The mirrored view turns the winding of every face, so the companion is
  // left in the state it is drawn in: at the mirrored position, culling inverted.
  Transform& rt = reflectionCamera->object().transform();
  reflectionCamera->invertCulling = true;
  rt.setPosition(newpos);
  const glm::vec3 euler = toEulerDegrees(cam.object().transform().rotation());
  rt.setRotation(eulerDegrees(glm::vec3(0.0f, euler.y, euler.z)));

  for (const MaterialPtr& m : rend->materials) {
    if (m && m->hasProperty("_ReflectionTex")) m->setTexture("_ReflectionTex", m_ReflectionTexture->name);
  }

  // Maps the -1..1 range after the perspective divide to 0..1 for a texture lookup: -1 becomes 0
  // and 1 becomes 1.
  const glm::mat4 scaleOffset = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
  const glm::vec3 scale = transform().lossyScale();
  // Cancels the object's own scale, leaving its rotation and position, so _ProjMatrix expects
  // surface points that already have the scale in them.
  const glm::mat4 m = localToWorld * glm::scale(glm::mat4(1.0f), 1.0f / scale);
  const glm::mat4 projMatrix = scaleOffset * cam.projectionMatrix() * cam.viewMatrix() * m;
  for (const MaterialPtr& mat : rend->materials) {
    if (mat) mat->setMatrix("_ProjMatrix", projMatrix);
  }

  if (m_DisablePixelLights) settings.setPixelLightCount(oldPixelLightCount);
  s_InsideRendering = false;
}

void PlanarRealtimeReflection::onDisable() {
  if (m_ReflectionTexture) {
    engine().renderSettings().releaseRenderTexture(m_ReflectionTexture);
    m_ReflectionTexture.reset();
  }
  for (Companion& c : m_ReflectionCameras) {
    // The companions are objects made by this component, so it destroys them; one that is already
    // gone reads as null and is skipped.
    if (Camera* cam = c.reflection.get()) engine().destroy(&cam->object());
  }
  m_ReflectionCameras.clear();
}

Camera* PlanarRealtimeReflection::companionFor(const Camera& camera) const {
  for (const Companion& c : m_ReflectionCameras) {
    if (c.source.get() == &camera) return c.reflection.get();
  }
  return nullptr;
}

Camera* PlanarRealtimeReflection::CreateSurfaceObjects(Camera& currentCamera) {
  const std::string id = std::to_string(object().instanceId());
  // A changed resolution takes effect on the next call: the old texture is released before its
  // successor is made.
  if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureResolution) {
    RenderSettings& settings = engine().renderSettings();
    settings.releaseRenderTexture(m_ReflectionTexture);
    m_ReflectionTexture =
        settings.createRenderTexture("__SurfaceReflection" + id, m_TextureResolution, m_TextureResolution, 16);
    m_ReflectionTexture->powerOfTwo = true;
    m_OldReflectionTextureSize = m_TextureResolution;
  }

  // Cameras or companions destroyed since (a scene change) leave their entries.
  std::erase_if(m_ReflectionCameras, [](const Companion& c) { return !c.source || !c.reflection; });
  // Looked up after the clearing above, so a source whose companion is gone gets a new one instead
  // of null.
  if (Camera* existing = companionFor(currentCamera)) return existing;

  Object* go = engine().createObject("Surface Refl Camera id" + id + " for " +
                                     std::to_string(currentCamera.object().instanceId()));
  auto* reflectionCamera = go->addComponent<Camera>();
  reflectionCamera->setEnabled(false);
  go->transform().setPosition(transform().position());
  go->transform().setRotation(transform().rotation());
  m_ReflectionCameras.push_back({Ref<Camera>(&currentCamera), Ref<Camera>(reflectionCamera)});
  return reflectionCamera;
}

void PlanarRealtimeReflection::UpdateCameraModes(const Camera& src, Camera* dest) {
  if (!dest) return;
  // Copied on every call, so changes to the source camera reach a companion made earlier.
  dest->clearToSky = src.clearToSky;
  dest->background = src.background;
  dest->farClip = src.farClip;
  dest->nearClip = src.nearClip;
  dest->orthographic = src.orthographic;
  dest->fieldOfView = src.fieldOfView;
  dest->minHorizontalFieldOfView = src.minHorizontalFieldOfView;
  dest->aspect = src.aspect;
  dest->orthographicSize = src.orthographicSize;
}

// Builds x - 2 * (dot(n, x) + d) * n as a matrix and needs a unit normal. For n = (0, 1, 0) and d
// = -2 the height becomes 4 - y, so a point at height 3 lands at 1 and one at height 2 stays put.
void PlanarRealtimeReflection::CalculateReflectionMatrix(glm::mat4& r, glm::vec4 plane) {
  const glm::vec3 n(plane);
  const float d = plane.w;
  // glm is column-major: r[column][row].
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) r[col][row] = (col == row ? 1.0f : 0.0f) - 2.0f * n[row] * n[col];
    r[col][3] = 0.0f;
  }
  r[3] = glm::vec4(-2.0f * d * n, 1.0f);
}

// Gives the surface's plane in the camera's space: the normal in xyz, and a w that makes the sum
// zero for points on the plane. A sideSign of -1 turns the plane to face the other way.
glm::vec4 PlanarRealtimeReflection::CameraSpacePlane(const Camera& cam, glm::vec3 pos, glm::vec3 normal,
                                                     float sideSign) const {
  const glm::vec3 offsetPos = pos + normal * m_finalClipPlaneOffset;
  const glm::mat4 m = cam.viewMatrix();
  const glm::vec3 cpos = glm::vec3(m * glm::vec4(offsetPos, 1.0f));
  const glm::vec3 cnormal = glm::normalize(glm::vec3(m * glm::vec4(normal, 0.0f))) * sideSign;
  return glm::vec4(cnormal, -glm::dot(cpos, cnormal));
}

void PlanarRealtimeReflection::CalculateObliqueMatrix(glm::mat4& projection, glm::vec4 clipPlane) {
  // The point on the far side of the view volume toward which the clip plane's normal leans, taken
  // back from clip space to camera space.
  const glm::vec4 q = glm::inverse(projection) * glm::vec4(sgn(clipPlane.x), sgn(clipPlane.y), 1.0f, 1.0f);
  // Scaled so that dot(c, q) = 2. With the new third row q gets z = 2 - 1 = 1 at w = 1, which is
  // the far plane, while points on the clip plane get z = -w, the near plane.
  const glm::vec4 c = clipPlane * (2.0f / glm::dot(clipPlane, q));
  // The third row becomes c minus the fourth.
  for (int col = 0; col < 4; ++col) projection[col][2] = c[col] - projection[col][3];
}

float PlanarRealtimeReflection::sgn(float a) {
  if (a > 0.0f) return 1.0f;
  if (a < 0.0f) return -1.0f;
  // Zero stays zero, so a plane facing straight along the view picks the middle of the far side
  // instead of a corner.
  return 0.0f;
}

BD_REGISTER(PlanarRealtimeReflection)

}  // namespace bd
