#include "engine/render/primitive_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include <glm/glm.hpp>

namespace bd {
namespace {

// How many triangles face the way their vertices' normals say (the frame is
// left-handed: counter-clockwise seen from outside makes the cross product
// of the edges point inward).
struct Facing {
  int outward = 0, inward = 0;
};
Facing facing(const MeshData& m) {
  Facing f;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    const float d = glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal);
    (d < 0 ? f.outward : f.inward)++;
  }
  return f;
}

TEST(PrimitiveMeshes, EveryShapeFacesOutAndTheArrowsHullFacesIn) {
  for (Primitive p : {Primitive::Box, Primitive::Cylinder, Primitive::Arrow, Primitive::Ring}) {
    const Facing f = facing(buildPrimitive(p));
    EXPECT_GT(f.outward, 0) << static_cast<int>(p);
    EXPECT_EQ(f.inward, 0) << static_cast<int>(p);
  }
  const Facing hull = facing(buildPrimitive(Primitive::ArrowHull));
  EXPECT_EQ(hull.outward, 0);
  EXPECT_GT(hull.inward, 0);
  EXPECT_EQ(primitiveFromName("ring"), Primitive::Ring);
}

TEST(PrimitiveMeshes, TheArrowPointsAlongZAndItsHullWrapsIt) {
  auto extent = [](const MeshData& m) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    return std::make_pair(lo, hi);
  };
  const MeshData arrow = buildPrimitive(Primitive::Arrow);
  const auto [lo, hi] = extent(arrow);
  EXPECT_FLOAT_EQ(lo.z, -0.5f);
  EXPECT_FLOAT_EQ(hi.z, 0.5f);
  // The tip is the only corner at the front, in the middle; the tail is narrower than the head.
  for (const MeshVertex& v : arrow.vertices) {
    if (v.position.z > 0.49f) {
      EXPECT_FLOAT_EQ(v.position.x, 0.0f);
    }
    if (v.position.z < -0.49f) {
      EXPECT_LT(std::abs(v.position.x), 0.25f);
    }
  }
  const auto [hullLo, hullHi] = extent(buildPrimitive(Primitive::ArrowHull));
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_LT(hullLo[axis], lo[axis]);
    EXPECT_GT(hullHi[axis], hi[axis]);
  }
  EXPECT_EQ(primitiveFromName("arrow"), Primitive::Arrow);
  EXPECT_EQ(primitiveFromName("arrow hull"), Primitive::ArrowHull);
}

}  // namespace
}  // namespace bd
