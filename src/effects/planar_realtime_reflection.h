#pragma once
// A flat mirror: whenever a camera is about to draw the surface, a companion
// camera is set up as that camera's mirror image in the surface's plane, with
// its near plane on the surface so nothing below it shows, and the surface's
// materials get the reflection texture and the matrix to sample it with.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/render_settings.h"

namespace bd {

class Camera;

class PlanarRealtimeReflection : public Component {
  BD_COMPONENT(PlanarRealtimeReflection)
 public:
  static void describe(ClassBuilder<PlanarRealtimeReflection>& c);
  ~PlanarRealtimeReflection() override;
  void onWillRender(Camera& camera) override;
  void onDisable() override;

  // The companion camera of currentCamera, made on first use.
  Camera* CreateSurfaceObjects(Camera& currentCamera);
  static void UpdateCameraModes(const Camera& src, Camera* dest);
  // The matrix that mirrors points in the plane (a, b, c, d): a x + b y + c z + d = 0.
  static void CalculateReflectionMatrix(glm::mat4& reflectionMat, glm::vec4 plane);
  // The plane through pos with normal, in cam's view space, facing sideSign.
  glm::vec4 CameraSpacePlane(const Camera& cam, glm::vec3 pos, glm::vec3 normal, float sideSign) const;
  // Moves projection's near plane onto clipPlane (given in view space).
  static void CalculateObliqueMatrix(glm::mat4& projection, glm::vec4 clipPlane);
  static float sgn(float a);

  bool m_DisablePixelLights = true;
  int m_TextureResolution = 1024;
  float m_clipPlaneOffset = 0.07f;
  bool m_NormalsFromMesh = false;
  bool m_BaseClipOffsetFromMesh = false;
  bool m_BaseClipOffsetFromMeshInverted = false;
  int m_ReflectLayers = -1;

  // Set while any surface prepares its reflection; no other surface does meanwhile.
  static bool s_InsideRendering;

  const RenderTexturePtr& reflectionTexture() const { return m_ReflectionTexture; }
  Camera* companionFor(const Camera& camera) const;
  size_t companionCount() const { return m_ReflectionCameras.size(); }
  float finalClipPlaneOffset() const { return m_finalClipPlaneOffset; }

 private:
  struct Companion {
    Ref<Camera> source;
    Ref<Camera> reflection;
  };
  // The first vertex and normal of the surface's mesh, in its own space.
  bool meshFirstVertex(glm::vec3& vertex, glm::vec3& normal) const;

  float m_finalClipPlaneOffset = 0.0f;
  glm::vec3 m_calculatedNormal{0.0f};
  std::vector<Companion> m_ReflectionCameras;
  RenderTexturePtr m_ReflectionTexture;
  int m_OldReflectionTextureSize = 0;
};

}  // namespace bd
