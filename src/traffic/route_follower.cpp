/*
 * Places a vehicle on a route and works out its steering and speed, all measured on the XZ plane.
 * RoutePath's constructor builds a table of running lengths beside the points. progressAt turns a
 * position into a distance on that scale, and pointAt and nextCorner look such a distance up in
 * the same table. The steering function and SpeedPlan keep no state between calls.
 */
#include "traffic/route_follower.h"

#include <algorithm>
#include <cmath>

namespace bd {

namespace {
glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }
}  // namespace

RoutePath::RoutePath(std::vector<glm::vec3> points) : points_(std::move(points)) {
  float total = 0.0f;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) total += glm::length(flat(points_[i]) - flat(points_[i - 1]));
    // One entry per point, never decreasing: (0,0,0), (3,5,4), (3,0,10) give 0, 5, 11, with the
    // heights left out.
    cumulative_.push_back(total);
  }
}

float RoutePath::progressAt(glm::vec3 p) const {
  if (empty()) return 0.0f;
  float best = 0.0f, bestDistance = 1e30f;
  for (size_t i = 1; i < points_.size(); ++i) {
    glm::vec2 a = flat(points_[i - 1]), b = flat(points_[i]), q = flat(p);
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Two equal points make len2 zero; t stays 0 there instead of dividing by it.
    float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    float d = glm::length(a + ab * t - q);
    if (d < bestDistance) {
      bestDistance = d;
      best = cumulative_[i - 1] + t * std::sqrt(len2);
    }
  }
  return best;
}

glm::vec3 RoutePath::pointAt(float distance) const {
  if (points_.empty()) return glm::vec3(0.0f);
  if (distance <= 0.0f) return points_.front();
  for (size_t i = 1; i < points_.size(); ++i) {
    if (distance <= cumulative_[i]) {
      float seg = cumulative_[i] - cumulative_[i - 1];
      float t = seg > 0.0f ? (distance - cumulative_[i - 1]) / seg : 1.0f;
      return glm::mix(points_[i - 1], points_[i], t);
    }
  }
  return points_.back();
}

RoutePath::Corner RoutePath::nextCorner(float distance, float minTurnDegrees) const {
  for (size_t i = 1; i + 1 < points_.size(); ++i) {
    if (cumulative_[i] < distance) continue;
    glm::vec2 in = flat(points_[i]) - flat(points_[i - 1]);
    glm::vec2 out = flat(points_[i + 1]) - flat(points_[i]);
    if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) continue;
    // Rounding can push the dot product just past 1, where acos gives NaN.
    float c = std::clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.0f, 1.0f);
    float turn = glm::degrees(std::acos(c));
    if (turn > minTurnDegrees) return {cumulative_[i] - distance, turn};
  }
  return {length() - distance, 0.0f};
}

float purePursuitSteer(glm::vec3 position, glm::vec3 forward, glm::vec3 target, float wheelbase,
                       float maxSteerDegrees) {
  glm::vec2 f = flat(forward);
  if (glm::length(f) < 1e-6f) return 0.0f;
  f = glm::normalize(f);
  glm::vec2 right(f.y, -f.x);  // +Z forward has +X on its right
  glm::vec2 d = flat(target) - flat(position);
  float lookahead = glm::length(d);
  if (lookahead < 1e-3f) return 0.0f;
  float alpha = std::atan2(glm::dot(d, right), glm::dot(d, f));
  // A target behind turns the wheels fully toward its side.
  if (std::abs(alpha) > glm::half_pi<float>()) return alpha > 0.0f ? 1.0f : -1.0f;
  // Wheelbase 3 and a target 10 away at 30 degrees: atan(2·3·0.5/10) is 16.7 degrees, or 0.48 of a
  // 35-degree limit.
  float angle = std::atan(2.0f * wheelbase * std::sin(alpha) / lookahead);
  float limit = glm::radians(std::max(maxSteerDegrees, 1.0f));
  return std::clamp(angle / limit, -1.0f, 1.0f);
}

// With the defaults, a turn 10 m ahead allows √(4.2² + 2·2.5·10) ≈ 8.2 and a stop 20 m ahead
// allows 10, so the result is 8.2. A stop already passed counts as 0 m away and gives 0.
float SpeedPlan::target(float toCorner, bool cornerIsTurn, float toStop) const {
  // v² = v_end² + 2·a·d: the fastest speed that still brakes down in time.
  auto reachable = [this](float vEnd, float d) { return std::sqrt(vEnd * vEnd + 2.0f * decel * std::max(d, 0.0f)); };
  float v = cruise;
  if (cornerIsTurn) v = std::min(v, reachable(turnSpeed, toCorner));
  v = std::min(v, reachable(0.0f, toStop));
  return v;
}

}  // namespace bd
