#include "engine/render/static_batches.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace bd {

namespace {

// A member that has been switched on and off this often blinks: it is drawn on its own.
constexpr int kMaxSwitches = 4;

// A material with this float at 1 lays its picture on by the metre (_MainTex_ST: repeats per metre);
// _TileStep rounds the repeats across a face to a whole number of that step, so a facade
// ends in whole bays and floors at its corners.
const char* kWorldUvProperty = "_WorldUV";
const char* kTileStepProperty = "_TileStep";
// How high (metres) the ground's shade reaches up a wall of this material, measured from the
// bottom of each of its faces; 0, the default, none.
const char* kFootShadeProperty = "_FootShade";

glm::mat4 modelOf(const MeshRenderer& r) { return glm::scale(r.transform().localToWorld(), r.size); }

// Half the diagonal of the unit cube under the model: the bounding sphere's radius.
float radiusOf(const glm::mat4& model) {
  return 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                          glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                          glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
}


// One vertex of a part as the instanced vertex shader works it out (scene_shaders.cpp).
BakedVertex bakeVertex(const MeshVertex& v, const glm::mat4& model, const PartLook& look) {
  const glm::mat3 m(model);
  const glm::vec3 scale2(glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2]));
  BakedVertex out;
  out.position = glm::vec3(model * glm::vec4(v.position, 1.0f));
  out.normal = glm::normalize(m * (v.normal / glm::max(scale2, glm::vec3(1e-8f))));
  const glm::vec3 size = glm::sqrt(scale2);
  const glm::vec3 an = glm::abs(v.normal);
  const glm::vec2 faceSize = an.x > 0.5f ? glm::vec2(size.z, size.y)
                                         : (an.y > 0.5f ? glm::vec2(size.x, size.z) : glm::vec2(size.x, size.y));
  glm::vec2 repeats = faceSize * glm::vec2(look.uvTransform);
  const float step = look.params.z;
  if (step > 0.0f) repeats = glm::max(glm::vec2(step), glm::floor(repeats / step + 0.5f) * step);
  const glm::vec2 tiled = look.params.y > 0.5f ? v.uv * repeats : v.uv * glm::vec2(look.uvTransform);
  out.uv = tiled + glm::vec2(look.uvTransform.z, look.uvTransform.w);
  out.color = look.color;
  out.lit = look.params.x;
  out.foot = (look.params.w > 0.0f && an.y < 0.5f) ? (v.position.y + 0.5f) * size.y / look.params.w : 1.0f;
  return out;
}

}  // namespace

PartLook partLookOf(const Material* m) {
  PartLook look;
  if (!m) return look;
  look.color = m->color();
  look.texture = m->getTexture("_MainTex");
  const glm::vec4 st = m->getVector("_MainTex_ST", glm::vec4(1, 1, 0, 0));
  const glm::vec2 offset = m->getTextureOffset("_MainTex");
  look.uvTransform = glm::vec4(st.x, st.y, st.z + offset.x, st.w + offset.y);
  if (shaderIsUnlit(m->shader())) look.params.x = 0.0f;
  if (m->getFloat(kWorldUvProperty) > 0.5f) {
    look.params.y = 1.0f;
    look.params.z = m->getFloat(kTileStepProperty);
  }
  look.params.w = m->getFloat(kFootShadeProperty);
  return look;
}

bool shaderIsUnlit(const std::string& shader) {
  return shader.rfind("Unlit", 0) == 0 || shader.rfind("UI/", 0) == 0 || shader.rfind("Sprites/", 0) == 0;
}

bool StaticBatches::keepsStill(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    for (const auto& c : p->components()) {
      const ClassInfo* info = &c->classInfo();
      const CallbackMask& each = info->callbacks;
      if (each.update || each.lateUpdate || each.fixedUpdate) return false;
      if (info == &Rigidbody::staticClass() || info == &CharacterController::staticClass() ||
          info == &Animation::staticClass()) {
        return false;
      }
    }
  }
  return true;
}

float StaticBatches::distanceToBox(glm::vec3 p, glm::vec3 min, glm::vec3 max) {
  return glm::length(glm::max(glm::max(min - p, p - max), glm::vec3(0.0f)));
}

uint32_t StaticBatches::indexCountAt(const Cell& c, float distance, float detailAngle) {
  const float smallest = detailAngle * distance;
  const auto kept = std::partition_point(c.radius.begin(), c.radius.end(), [smallest](float r) { return r >= smallest; });
  const auto n = static_cast<size_t>(kept - c.radius.begin());
  return n == 0 ? 0 : c.indexEnd[n - 1] - c.firstIndex;
}

bool StaticBatches::shownNow(const MeshRenderer& r) { return r.visible && r.isActiveAndEnabled(); }

void StaticBatches::clear() {
  groups_.clear();
  batches_.clear();
  held_.clear();
  looseStale_ = true;
}

const std::vector<MeshRenderer*>& StaticBatches::loose(const Engine& engine) {
  if (looseStale_ || looseFor_ != engine.componentsVersion()) {
    loose_.clear();
    for (Component* c : engine.componentsOf(MeshRenderer::staticClass())) {
      auto* r = static_cast<MeshRenderer*>(c);
      if (!holds(r)) loose_.push_back(r);
    }
    looseFor_ = engine.componentsVersion();
    looseStale_ = false;
  }
  return loose_;
}

void StaticBatches::collect(Engine& engine) {
  clear();
  std::map<std::string, size_t> byTexture;
  for (Component* c : engine.componentsOf(MeshRenderer::staticClass())) {
    auto* r = static_cast<MeshRenderer*>(c);
    if (r->object().destroyPending() || !keepsStill(r->object())) continue;
    const Material* m = r->material(0).get();
    // Mirrors are drawn with their reflection; see-through parts blend far to near.
    if (m && (m->shader() == kMirrorShaderName || m->color().w < 0.999f)) continue;
    const glm::mat4 model = modelOf(*r);
    const float radius = radiusOf(model);
    // The ground and the long roads span many squares: one draw each as they are.
    if (radius > cellSize_ || radius < 1e-6f) continue;
    const glm::ivec2 cell(static_cast<int>(std::floor(model[3].x / cellSize_)),
                          static_cast<int>(std::floor(model[3].z / cellSize_)));
    const std::string texture = m ? m->getTexture("_MainTex") : std::string();
    auto [it, added] = byTexture.try_emplace(texture, groups_.size());
    if (added) {
      groups_.emplace_back();
      batches_.emplace_back();
      batches_.back().texture = texture;
    }
    Member member;
    member.cell = cell;
    member.renderer = r;
    member.raw = r;
    member.material = m;
    member.materialVersion = m ? m->version() : 0;
    member.world = r->transform().localToWorld();
    member.worldVersion = r->transform().worldVersion();
    member.mesh = r->mesh;
    member.size = r->size;
    member.shown = shownNow(*r);
    groups_[it->second].members.push_back(std::move(member));
    held_.insert(r);
  }
}

bool StaticBatches::check(Member& m, bool& changed) {
  const MeshRenderer* r = m.renderer.get();
  if (!r) return false;
  // The renderer's own fields first, then its material, then its pose: most
  // frames nothing changed, and each read is a visit to another part of memory.
  const Material* material = r->material(0).get();
  if (material != m.material || r->size != m.size || r->mesh != m.mesh) return false;
  if (material && material->version() != m.materialVersion) return false;
  const Transform& t = r->transform();
  if (t.worldVersion() != m.worldVersion) {
    if (t.localToWorld() != m.world) return false;
    m.worldVersion = t.worldVersion();  // set again where it stood
  }
  const bool shown = shownNow(*r);
  if (shown != m.shown) {
    m.shown = shown;
    changed = true;
    if (++m.switches > kMaxSwitches) return false;
  }
  return true;
}

bool StaticBatches::refresh(Engine& engine) {
  const int loads = engine.scenes().loadsCompleted();
  if (loads != loadsSeen_) {
    loadsSeen_ = loads;
    collect(engine);
  }
  bool any = false;
  for (size_t g = 0; g < groups_.size(); ++g) {
    Group& group = groups_[g];
    auto& members = group.members;
    for (size_t i = 0; i < members.size();) {
      bool changed = false;
      if (check(members[i], changed)) {
        group.dirty |= changed;
        ++i;
        continue;
      }
      // It leaves the batch and is drawn on its own from this frame.
      held_.erase(members[i].raw);
      looseStale_ = true;
      members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
      group.dirty = true;
    }
    if (group.dirty) {
      bake(g);
      group.dirty = false;
      any = true;
    }
  }
  return any;
}

void StaticBatches::bake(size_t g) {
  Batch& b = batches_[g];
  b.vertices.clear();
  b.indices.clear();
  b.cells.clear();
  b.version = ++bakes_;
  struct Shown {
    const MeshRenderer* renderer;
    glm::ivec2 cell;
    glm::mat4 model;
    float radius;
  };
  std::vector<Shown> shown;
  for (const Member& m : groups_[g].members) {
    if (!m.shown) continue;
    const MeshRenderer* r = m.renderer.get();
    const glm::mat4 model = modelOf(*r);
    shown.push_back({r, m.cell, model, radiusOf(model)});
  }
  // Square by square, biggest first in each, so a distance leaves out a tail of a square's run.
  std::stable_sort(shown.begin(), shown.end(), [](const Shown& x, const Shown& y) {
    if (x.cell.x != y.cell.x) return x.cell.x < y.cell.x;
    if (x.cell.y != y.cell.y) return x.cell.y < y.cell.y;
    return x.radius > y.radius;
  });
  if (primitives_.empty()) {
    for (int p = 0; p < static_cast<int>(Primitive::Count); ++p) primitives_.push_back(buildPrimitive(static_cast<Primitive>(p)));
  }
  for (const Shown& s : shown) {
    if (b.cells.empty() || b.cells.back().cell != s.cell) {
      Cell c;
      c.cell = s.cell;
      c.firstIndex = static_cast<uint32_t>(b.indices.size());
      c.min = glm::vec3(1e30f);
      c.max = glm::vec3(-1e30f);
      b.cells.push_back(std::move(c));
    }
    Cell& c = b.cells.back();
    const MeshData& part = primitives_[static_cast<size_t>(primitiveFromName(s.renderer->mesh))];
    const PartLook look = partLookOf(s.renderer->material(0).get());
    const auto first = static_cast<uint32_t>(b.vertices.size());
    for (const MeshVertex& v : part.vertices) b.vertices.push_back(bakeVertex(v, s.model, look));
    for (uint32_t i : part.indices) b.indices.push_back(first + i);
    c.radius.push_back(s.radius);
    c.indexEnd.push_back(static_cast<uint32_t>(b.indices.size()));
    const glm::mat3 a(s.model);
    const glm::vec3 half = 0.5f * (glm::abs(a[0]) + glm::abs(a[1]) + glm::abs(a[2]));
    const glm::vec3 centre(s.model[3]);
    c.min = glm::min(c.min, centre - half);
    c.max = glm::max(c.max, centre + half);
  }
}

}  // namespace bd
