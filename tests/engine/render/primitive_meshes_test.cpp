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
  for (Primitive p : {Primitive::Box, Primitive::Cylinder, Primitive::Arrow, Primitive::Ring, Primitive::WideBox,
                      Primitive::WidePlane, Primitive::VastBox, Primitive::VastPlane}) {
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


// A wide box or plane is the same shape cut finer: the same faces, the same
// picture coordinates at the same places, only more corners in between.
TEST(PrimitiveMeshes, WideFormsAreTheSameShapesCutInGrids) {
  const struct {
    Primitive narrow, wide;
    int steps;
  } forms[] = {{Primitive::Box, Primitive::WideBox, kWideSteps},
               {Primitive::Plane, Primitive::WidePlane, kWideSteps},
               {Primitive::Box, Primitive::VastBox, kVastSteps},
               {Primitive::Plane, Primitive::VastPlane, kVastSteps}};
  for (const auto& [narrow, wide, steps] : forms) {
    const MeshData a = buildPrimitive(narrow), b = buildPrimitive(wide);
    EXPECT_EQ(b.indices.size(), a.indices.size() * steps * steps);
    auto area = [](const MeshData& m) {
      float sum = 0.0f;
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 &p = m.vertices[m.indices[i]].position, &q = m.vertices[m.indices[i + 1]].position,
                        &r = m.vertices[m.indices[i + 2]].position;
        sum += 0.5f * glm::length(glm::cross(q - p, r - p));
      }
      return sum;
    };
    EXPECT_NEAR(area(b), area(a), 1e-3f);
    // Each grid corner's picture coordinate is where the single face would put it.
    for (const MeshVertex& v : b.vertices) {
      bool onAFace = false;
      for (size_t f = 0; f < a.vertices.size(); f += 4) {
        // The single face's corners by their picture coordinates.
        glm::vec3 corner[2][2];
        for (size_t k = f; k < f + 4; ++k) corner[a.vertices[k].uv.x > 0.5f][a.vertices[k].uv.y > 0.5f] = a.vertices[k].position;
        if (glm::dot(v.normal, a.vertices[f].normal) < 0.999f) continue;
        const glm::vec3 at = corner[0][0] + (corner[1][0] - corner[0][0]) * v.uv.x + (corner[0][1] - corner[0][0]) * v.uv.y;
        onAFace = onAFace || glm::length(at - v.position) < 1e-5f;
      }
      EXPECT_TRUE(onAFace) << v.position.x << "," << v.position.y << "," << v.position.z;
    }
  }
}

TEST(PrimitiveMeshes, OnlyLongBoxesAndPlanesTakeTheirWideForm) {
  const struct {
    Primitive mesh;
    glm::vec3 size;
    Primitive drawn;
  } cases[] = {
      {Primitive::Plane, {400.0f, 1.0f, 400.0f}, Primitive::WidePlane},  // the town's ground
      {Primitive::Plane, {2000.0f, 1.0f, 2000.0f}, Primitive::VastPlane}, // the loading yard
      {Primitive::Plane, {30.0f, 500.0f, 30.0f}, Primitive::Plane},      // a plane's height is no face
      {Primitive::Box, {52.0f, 0.05f, 8.0f}, Primitive::Box},            // a road between junctions
      {Primitive::Box, {140.0f, 0.2f, 0.3f}, Primitive::WideBox},        // the showroom's skirting
      {Primitive::Box, {0.3f, -90.0f, 0.3f}, Primitive::WideBox},        // mirrored, still long
      {Primitive::Cylinder, {2.0f, 120.0f, 2.0f}, Primitive::Cylinder},
  };
  for (const auto& c : cases) EXPECT_EQ(wideFormOf(c.mesh, c.size), c.drawn) << c.size.x << "," << c.size.y;
}

}  // namespace
}  // namespace bd
