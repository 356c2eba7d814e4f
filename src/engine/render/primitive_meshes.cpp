#include "engine/render/primitive_meshes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace bd {

namespace {

constexpr float kPi = 3.14159265358979f;

// A face as a grid of steps x steps squares: the same face, its picture laid
// on the same, with corners in between for what is worked out per corner.
void quad(MeshData& m, glm::vec3 centre, glm::vec3 right, glm::vec3 up, int steps = 1) {
  // right and up as a viewer outside the face sees them (left-handed frame),
  // so the four corners run counter-clockwise on that viewer's screen.
  auto base = static_cast<uint32_t>(m.vertices.size());
  glm::vec3 n = glm::normalize(glm::cross(up, right));
  const auto side = static_cast<uint32_t>(steps + 1);
  for (int j = 0; j <= steps; ++j) {
    for (int i = 0; i <= steps; ++i) {
      const glm::vec2 uv(static_cast<float>(i) / steps, static_cast<float>(j) / steps);
      m.vertices.push_back({centre + right * (2.0f * uv.x - 1.0f) + up * (2.0f * uv.y - 1.0f), n, uv});
    }
  }
  for (uint32_t j = 0; j < static_cast<uint32_t>(steps); ++j) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(steps); ++i) {
      const uint32_t a = base + j * side + i;
      m.indices.insert(m.indices.end(), {a, a + 1, a + side + 1, a, a + side + 1, a + side});
    }
  }
}

MeshData box(int steps = 1) {
  MeshData m;
  const float h = 0.5f;
  // Each face: centre, the face's right and up as seen from outside it.
  quad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, steps);   // back (-z), seen from -z
  quad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, steps);   // front (+z)
  quad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, steps);    // right (+x)
  quad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, steps);  // left (-x)
  quad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, steps);    // top (+y)
  quad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, steps);  // bottom (-y)
  return m;
}

MeshData plane(int steps = 1) {
  MeshData m;
  quad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, steps);
  return m;
}

MeshData cylinder(int segments) {
  MeshData m;
  const float r = 0.5f, h = 0.5f;
  // Sides.
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments;
    glm::vec3 n(std::sin(a), 0, std::cos(a));
    float u = static_cast<float>(i) / segments;
    m.vertices.push_back({n * r + glm::vec3(0, -h, 0), n, {u, 0}});
    m.vertices.push_back({n * r + glm::vec3(0, h, 0), n, {u, 1}});
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    uint32_t b = 2 * i;
    m.indices.insert(m.indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
  }
  // Caps.
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap ? h : -h;
    glm::vec3 n(0, cap ? 1.0f : -1.0f, 0);
    auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * i / segments;
      glm::vec3 p(std::sin(a) * r, y, std::cos(a) * r);
      m.vertices.push_back({p, n, {0.5f + p.x, 0.5f + p.z}});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
      uint32_t a = centre + 1 + i, b = a + 1;
      // Angles grow clockwise seen from above, counter-clockwise from below.
      if (cap) m.indices.insert(m.indices.end(), {centre, b, a});
      else m.indices.insert(m.indices.end(), {centre, a, b});
    }
  }
  return m;
}

// Two triangles for each cell of a grid of (rows + 1) x (columns + 1)
// vertices laid out row by row, wound as the sphere's and the ring's faces are.
void addGridFaces(MeshData& m, int rows, int columns) {
  const uint32_t row = static_cast<uint32_t>(columns) + 1;
  for (uint32_t y = 0; y < static_cast<uint32_t>(rows); ++y) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(columns); ++x) {
      const uint32_t a = y * row + x, b = a + row;
      m.indices.insert(m.indices.end(), {a, b + 1, a + 1, a, b, b + 1});
    }
  }
}

MeshData sphere(int rings, int segments) {
  MeshData m;
  for (int y = 0; y <= rings; ++y) {
    float v = static_cast<float>(y) / rings;
    float theta = v * kPi;
    for (int x = 0; x <= segments; ++x) {
      float u = static_cast<float>(x) / segments;
      float phi = u * 2 * kPi;
      glm::vec3 n(std::sin(theta) * std::sin(phi), -std::cos(theta), std::sin(theta) * std::cos(phi));
      m.vertices.push_back({n * 0.5f, n, {u, v}});
    }
  }
  addGridFaces(m, rings, segments);
  return m;
}

// A tube bent round the y axis, one unit across at its outside: the rim of
// a wheel held in the hands.
constexpr float kRingTube = 0.06f;

MeshData ring(int segments, int sides) {
  MeshData m;
  const float tube = kRingTube, middle = 0.5f - kRingTube;
  for (int y = 0; y <= sides; ++y) {
    const float v = static_cast<float>(y) / sides;
    const float theta = v * 2 * kPi;
    for (int x = 0; x <= segments; ++x) {
      const float u = static_cast<float>(x) / segments;
      const float phi = u * 2 * kPi;
      // The normal runs round the tube as a sphere's runs from pole to pole,
      // so the faces wind as the sphere's do.
      const glm::vec3 across(std::sin(phi), 0, std::cos(phi));
      const glm::vec3 n = across * std::sin(theta) + glm::vec3(0, -std::cos(theta), 0);
      m.vertices.push_back({across * middle + n * tube, n, {u, v}});
    }
  }
  addGridFaces(m, sides, segments);
  return m;
}

// The arrow's outline seen from above, counter-clockwise: the tail's four
// corners and the head's three.
struct Point2 {
  float x, z;
};
constexpr Point2 kArrowOutline[] = {{-0.18f, -0.5f}, {0.18f, -0.5f}, {0.18f, 0.02f}, {0.5f, 0.02f},
                                    {0.0f, 0.5f},    {-0.5f, 0.02f}, {-0.18f, 0.02f}};
constexpr int kArrowCorners = static_cast<int>(std::size(kArrowOutline));

// The outline pushed out by grow on every side (each corner along its mitre).
std::vector<Point2> grownOutline(float grow) {
  std::vector<Point2> out;
  for (int i = 0; i < kArrowCorners; ++i) {
    const Point2 a = kArrowOutline[(i + kArrowCorners - 1) % kArrowCorners], p = kArrowOutline[i],
                 b = kArrowOutline[(i + 1) % kArrowCorners];
    // Outward normals of the two edges meeting here (counter-clockwise: to the right of travel).
    glm::vec2 n1 = glm::normalize(glm::vec2(p.z - a.z, -(p.x - a.x)));
    glm::vec2 n2 = glm::normalize(glm::vec2(b.z - p.z, -(b.x - p.x)));
    glm::vec2 mitre = glm::normalize(n1 + n2);
    const float along = grow / std::max(glm::dot(mitre, n1), 0.3f);
    out.push_back({p.x + mitre.x * along, p.z + mitre.y * along});
  }
  return out;
}

MeshData arrow(float grow, float halfHeight, bool insideOut) {
  MeshData m;
  const std::vector<Point2> o = grownOutline(grow);
  auto add = [&m](glm::vec3 p, glm::vec3 n) {
    m.vertices.push_back({p, n, {p.x + 0.5f, p.z + 0.5f}});
    return static_cast<uint32_t>(m.vertices.size() - 1);
  };
  auto tri = [&m, insideOut](uint32_t a, uint32_t b, uint32_t c) {
    if (insideOut) m.indices.insert(m.indices.end(), {a, c, b});
    else m.indices.insert(m.indices.end(), {a, b, c});
  };
  // Top and bottom: the tail's rectangle and the head's triangle.
  const int faces[3][3] = {{0, 1, 2}, {0, 2, 6}, {5, 3, 4}};
  for (int side = 0; side < 2; ++side) {
    const float y = side == 0 ? halfHeight : -halfHeight;
    const glm::vec3 n(0, side == 0 ? 1.0f : -1.0f, 0);
    uint32_t at[kArrowCorners];
    for (int i = 0; i < kArrowCorners; ++i) at[i] = add({o[i].x, y, o[i].z}, n);
    for (const auto& f : faces) {
      if (side == 0) tri(at[f[0]], at[f[1]], at[f[2]]);
      else tri(at[f[0]], at[f[2]], at[f[1]]);
    }
  }
  // The walls, each edge a quad facing out.
  for (int i = 0; i < kArrowCorners; ++i) {
    const Point2 a = o[i], b = o[(i + 1) % kArrowCorners];
    const glm::vec3 n = glm::normalize(glm::vec3(b.z - a.z, 0.0f, -(b.x - a.x)));
    const uint32_t a0 = add({a.x, -halfHeight, a.z}, n), b0 = add({b.x, -halfHeight, b.z}, n),
                   b1 = add({b.x, halfHeight, b.z}, n), a1 = add({a.x, halfHeight, a.z}, n);
    tri(a0, b0, b1);
    tri(a0, b1, a1);
  }
  return m;
}

// Sides lit as a cone's (each normal leans out and up), a flat base; trees
// stack them into crowns.
MeshData cone() {
  MeshData m;
  const int segments = 16;
  const float r = 0.5f, h = 0.5f;
  const float lean = r / (2 * h);  // the side's slope gives the normal's rise
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments;
    glm::vec3 out(std::sin(a), 0, std::cos(a));
    glm::vec3 n = glm::normalize(out + glm::vec3(0, lean, 0));
    float u = static_cast<float>(i) / segments;
    m.vertices.push_back({out * r + glm::vec3(0, -h, 0), n, {u, 0}});
    m.vertices.push_back({glm::vec3(0, h, 0), n, {u, 1}});
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    uint32_t b = 2 * i;
    m.indices.insert(m.indices.end(), {b, b + 1, b + 2});
  }
  auto centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, -h, 0}, {0, -1, 0}, {0.5f, 0.5f}});
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments;
    glm::vec3 p(std::sin(a) * r, -h, std::cos(a) * r);
    m.vertices.push_back({p, {0, -1, 0}, {0.5f + p.x, 0.5f + p.z}});
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    uint32_t a = centre + 1 + i;
    m.indices.insert(m.indices.end(), {centre, a, a + 1});
  }
  return m;
}

}  // namespace

Primitive wideFormOf(Primitive p, glm::vec3 size) {
  const float a = std::abs(size.x), b = std::abs(size.y), c = std::abs(size.z);
  // The largest face's longer side; a plane's face lies in x and z.
  const float longest = p == Primitive::Plane ? std::max(a, c) : std::max({a, b, c});
  if (longest <= kWideFace || (p != Primitive::Plane && p != Primitive::Box)) return p;
  const bool vast = longest > kVastFace;
  if (p == Primitive::Plane) return vast ? Primitive::VastPlane : Primitive::WidePlane;
  return vast ? Primitive::VastBox : Primitive::WideBox;
}

Primitive primitiveFromName(std::string_view name) {
  if (name == "cylinder") return Primitive::Cylinder;
  if (name == "sphere") return Primitive::Sphere;
  if (name == "low sphere") return Primitive::LowSphere;
  if (name == "low cylinder") return Primitive::LowCylinder;
  if (name == "plane" || name == "quad") return Primitive::Plane;
  if (name == "arrow") return Primitive::Arrow;
  if (name == "arrow hull") return Primitive::ArrowHull;
  if (name == "cone") return Primitive::Cone;
  if (name == "ring") return Primitive::Ring;
  return Primitive::Box;
}

MeshData buildPrimitive(Primitive p) {
  switch (p) {
    case Primitive::Cylinder: return cylinder(20);
    case Primitive::Sphere: return sphere(12, 20);
    case Primitive::LowSphere: return sphere(6, 10);
    case Primitive::LowCylinder: return cylinder(8);
    case Primitive::Plane: return plane();
    case Primitive::WidePlane: return plane(kWideSteps);
    case Primitive::WideBox: return box(kWideSteps);
    case Primitive::VastPlane: return plane(kVastSteps);
    case Primitive::VastBox: return box(kVastSteps);
    case Primitive::Arrow: return arrow(0.0f, 0.5f, false);
    case Primitive::ArrowHull: return arrow(0.07f, 0.5f + 0.07f * 2.5f, true);
    case Primitive::Cone: return cone();
    case Primitive::Ring: return ring(32, 8);
    default: return box();
  }
}

}  // namespace bd
