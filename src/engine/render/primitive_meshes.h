#pragma once
// The shapes every scene is built from, one unit across and centred on the
// origin (the plane lies in y = 0 facing up, the cone's point is up); a
// renderer's size stretches them. The low sphere and low cylinder have a
// fifth of the triangles, for the town's many small parts.
// The arrow is a flat slab pointing along +z, a tail and a head; its hull is
// the same arrow a little larger, turned inside out: drawn over the arrow it
// shows only around the edges, an outline from every side. The ring is a
// thin tube round the y axis, its outside one unit across.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace bd {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

enum class Primitive {
  Box, Cylinder, Sphere, Plane, Arrow, ArrowHull, Cone, LowSphere, LowCylinder, Ring,
  // The box and the plane with each face a grid, for long ones (wideFormOf).
  WideBox, WidePlane, VastBox, VastPlane,
  Count
};

// Fog is worked out at the corners of the faces and blended between them:
// exact enough across a face up to kWideFace long (under 2% of the fog
// anywhere in it), so a longer box or plane (the town's ground, the
// showroom's floor) is drawn as its wide form, each face a grid of
// kWideSteps squares a side, and one longer than kVastFace (the loading
// yard) as its vast form, kVastSteps a side.
constexpr float kWideFace = 64.0f;
constexpr int kWideSteps = 8;
constexpr float kVastFace = kWideFace * kWideSteps;
constexpr int kVastSteps = 32;
Primitive wideFormOf(Primitive p, glm::vec3 size);

// Unknown mesh names draw as boxes, so a typo still shows where the object is.
Primitive primitiveFromName(std::string_view name);
MeshData buildPrimitive(Primitive p);

}  // namespace bd
