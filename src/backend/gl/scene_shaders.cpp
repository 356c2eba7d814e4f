#include "backend/gl/scene_shaders.h"

namespace bd::scene_shaders {

namespace {

// Light is worked out per vertex: the town is flat faces lit by one distant
// sun, where that is exact, and a software renderer spends its time per
// pixel. So is the fog: across a face up to 64 m long it blends between its
// corners to within 2% of the fog at each pixel, and longer boxes and planes
// are drawn with their faces cut in a grid (primitive_meshes.h).
// With shadows the sun's share goes to the pixel on its own, to be dimmed
// where the shadow map says the sun is hidden.
const char* kMeshVertexBody = R"(
#ifndef SHADOWS
#define SHADOWS 0
#endif
#ifndef BAKED
#define BAKED 0
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#if BAKED
// A merged mesh of parts that keep still: in world space, with each part's
// colour, light share, picture coordinates and foot shade worked out per
// vertex as below (static_batches.cpp).
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aLitFoot;
#else
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvTransform;
layout(location = 9) in vec4 aParams;
#endif
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform float uFogDensity2;
out vec2 vUv;
out vec4 vColor;
out float vFog;  // share of the surface's own colour left by the fog
out float vFoot;
#if SHADOWS
uniform mat4 uShadowMatrix;
out vec3 vShadowPos;
out vec3 vSunLight;
#endif
void main() {
#if BAKED
  vec4 world = vec4(aPosition, 1.0);
  vec3 n = normalize(aNormal);
  float litShare = aLitFoot.x;
#else
  vec4 world = aModel * vec4(aPosition, 1.0);
  // Models are rotation times per-axis scale: dividing by the squared scale
  // turns the normal the way the inverse transpose would.
  mat3 m = mat3(aModel);
  vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vec3 n = normalize(m * (aNormal / max(scale2, vec3(1e-8))));
  float litShare = aParams.x;
#endif
  float sun = max(dot(n, uSunDir), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 ambient = mix(vec3(0.32, 0.31, 0.30), vec3(0.50, 0.54, 0.60), sky);
  vec3 sunLight = vec3(0.72, 0.68, 0.60) * sun;
#if SHADOWS
  vColor = vec4(aColor.rgb * mix(vec3(1.0), ambient, litShare), aColor.a);
  vSunLight = aColor.rgb * sunLight * litShare;
  vShadowPos = (uShadowMatrix * world).xyz;
#else
  vColor = vec4(aColor.rgb * mix(vec3(1.0), ambient + sunLight, litShare), aColor.a);
#endif
  vec3 fromCamera = world.xyz - uCameraPos;
  vFog = exp(-dot(fromCamera, fromCamera) * uFogDensity2);
#if BAKED
  vUv = aUv;
  vFoot = aLitFoot.y;
#else
  // Laid on in metres (params.y 1): a face's 0..1 stretched by its size, so a
  // picture repeats by the metre on a wall or road of any size; with a tile
  // step (params.z) the repeats round to whole steps, the picture stretching
  // a little so a face ends on a whole window bay.
  vec3 size = sqrt(scale2);
  vec3 an = abs(aNormal);
  vec2 faceSize = an.x > 0.5 ? size.zy : (an.y > 0.5 ? size.xz : size.xy);
  vec2 repeats = faceSize * aUvTransform.xy;
  if (aParams.z > 0.0) repeats = max(vec2(aParams.z), floor(repeats / aParams.z + 0.5) * aParams.z);
  vUv = (aParams.y > 0.5 ? aUv * repeats : aUv * aUvTransform.xy) + aUvTransform.zw;
  // A wall's foot in the shade of the ground it meets (params.w: how high
  // the shade reaches, in metres); 1 and more is out of it.
  vFoot = (aParams.w > 0.0 && an.y < 0.5) ? (aPosition.y + 0.5) * size.y / aParams.w : 1.0;
#endif
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFragmentBody = R"(
#ifndef SHADOWS
#define SHADOWS 0
#endif
#ifndef MIRROR
#define MIRROR 0
#endif
in vec2 vUv;
in vec4 vColor;
in float vFog;
in float vFoot;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform vec3 uFogColor;
out vec4 fragColor;
#if SHADOWS
in vec3 vShadowPos;
in vec3 vSunLight;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
#endif
#if MIRROR
// The reflection was drawn from the mirrored camera with the same
// projection, so this pixel's place on the screen is its place there.
uniform sampler2D uReflection;
uniform vec2 uInvViewport;
#endif
void main() {
  vec4 base = vColor;
#if SHADOWS
  // Four compares a texel apart, each filtered by the driver: soft edges.
  vec3 p = vShadowPos - vec3(0.0, 0.0, 0.0015);
  float t = uShadowTexel;
  float lit = 0.25 * (texture(uShadowMap, p + vec3(-t, -t, 0.0)) + texture(uShadowMap, p + vec3(t, -t, 0.0)) +
                      texture(uShadowMap, p + vec3(-t, t, 0.0)) + texture(uShadowMap, p + vec3(t, t, 0.0)));
#ifdef GL_ES
  // WebGL has no border colour to stand for the sun outside the map.
  if (any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0)))) lit = 1.0;
#endif
  base.rgb += vSunLight * lit;
#endif
  if (uTextured) base *= texture(uTexture, vUv);
  float foot = clamp(vFoot, 0.0, 1.0);
  base.rgb *= 0.55 + 0.45 * foot * (2.0 - foot);
#if MIRROR
  base.rgb *= texture(uReflection, gl_FragCoord.xy * uInvViewport).rgb;
#endif
  fragColor = vec4(mix(uFogColor, base.rgb, vFog), base.a);
}
)";

}  // namespace

std::string meshVertex(const std::string& defines) { return defines + kMeshVertexBody; }
std::string meshFragment(const std::string& defines) { return defines + kMeshFragmentBody; }

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0)); }
)";

const char* kDepthBakedVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPosition, 1.0); }
)";

const char* kDepthFragment = R"(
void main() {}
)";

// The sky goes on after the opaque meshes, at the far plane, only where
// nothing else was drawn.
const char* kSkyVertex = R"(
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

const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform int uCloudLayers;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
  float up = vDir.y * inversesqrt(dot(vDir, vDir));
  vec3 color = up >= 0.0 ? mix(uHorizon, uZenith, sqrt(up)) : uHorizon * (1.0 + 0.25 * up);
  // Clouds: noise on flat layers high over the town, thinning toward the
  // horizon, where the fog's colour takes over.
  if (up > 0.02) {
    vec2 onLayer = vDir.xz / vDir.y;
    float fade = smoothstep(0.02, 0.25, up);
    for (int layer = 0; layer < uCloudLayers; ++layer) {
      vec2 p = onLayer * (layer == 0 ? 1.6 : 3.1) + vec2(17.0 * float(layer), 5.0);
      float n = 0.65 * noise(p) + 0.35 * noise(p * 2.7 + 3.1);
      float cover = smoothstep(layer == 0 ? 0.52 : 0.6, 0.85, n) * fade * (layer == 0 ? 0.9 : 0.5);
      vec3 cloud = mix(vec3(0.80, 0.83, 0.88), vec3(1.0), smoothstep(0.5, 0.95, n));
      color = mix(color, cloud, cover);
    }
  }
  fragColor = vec4(color, 1.0);
}
)";

// A picture drawn smaller than the window, stretched over all of it: a
// rectangle of two triangles (a software renderer fills an upright
// rectangle of one picture fastest), no depth, no blending.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
  const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
  vUv = corners[gl_VertexID];
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = texture(uPicture, vUv); }
)";

// The same with the interface's veils laid on (colour * a + rgb): a panel's
// dim costs the stretch one multiply rather than a blended pass of its own.
const char* kStretchFoldedFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec4 uFold;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, vUv).rgb * uFold.a + uFold.rgb, 1.0); }
)";

}  // namespace bd::scene_shaders
