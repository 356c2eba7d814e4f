#pragma once
// The driving arithmetic of the town's automated driver: a route as a line
// of points on the ground, pure-pursuit steering toward a point ahead on it,
// and the speed to hold before corners and the stop at its end.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace bd {

// A route on the ground plane (heights are ignored).
class RoutePath {
 public:
  RoutePath() = default;
  explicit RoutePath(std::vector<glm::vec3> points);

  const std::vector<glm::vec3>& points() const { return points_; }
  bool empty() const { return points_.size() < 2; }
  float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  // Distance along the route of the point on it nearest to p.
  float progressAt(glm::vec3 p) const;
  // The point at a distance along the route, clamped to its ends.
  glm::vec3 pointAt(float distance) const;
  // The next corner after a distance along the route that turns by more
  // than minTurnDegrees: how far ahead it is and how much it turns (degrees).
  // No such corner: the distance to the end and 0.
  struct Corner {
    float distance = 0.0f;
    float turnDegrees = 0.0f;
  };
  Corner nextCorner(float distance, float minTurnDegrees = 20.0f) const;

 private:
  std::vector<glm::vec3> points_;
  std::vector<float> cumulative_;
};

// Steering -1 (full left) .. 1 (full right) that brings a vehicle at
// `position` heading along `forward` onto `target`, with the wheels' largest
// angle now maxSteerDegrees (a left-handed frame: right of +Z is +X).
float purePursuitSteer(glm::vec3 position, glm::vec3 forward, glm::vec3 target, float wheelbase,
                       float maxSteerDegrees);

// The speed (m/s) to hold: at most cruise, slow enough to brake down to
// turnSpeed by a corner `toCorner` ahead and to a stop `toStop` ahead, with
// `decel` m/s² of comfortable braking.
struct SpeedPlan {
  float cruise = 11.0f;
  float turnSpeed = 4.2f;  // about 15 km/h
  float decel = 2.5f;
  float target(float toCorner, bool cornerIsTurn, float toStop) const;
};

}  // namespace bd
