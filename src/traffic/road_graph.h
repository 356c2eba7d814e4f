#pragma once
// The town's road graph (assets/tables/roads.json): junctions and the middles
// of road segments as nodes, the road between two of them as an edge. Traffic
// loops are laid along it, and a driver finds its way through the town with
// shortestPath between the nodes nearest to where it is and where it goes.
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace bd {

struct RoadNode {
  std::string id;
  glm::vec3 position{0.0f};
};

struct RoadEdge {
  int from = 0;
  int to = 0;
  int lanes = 2;
  float laneWidth = 4.0f;
  float length = 0.0f;  // horizontal distance between the two nodes
};

class RoadGraphError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RoadGraph {
 public:
  // Parses the table's text; throws RoadGraphError naming what is wrong
  // (duplicate or unknown node ids, an edge from a node to itself, bad widths).
  static RoadGraph parse(const std::string& json);

  const std::vector<RoadNode>& nodes() const { return nodes_; }
  const std::vector<RoadEdge>& edges() const { return edges_; }
  // Index of the node with this id, or -1.
  int find(const std::string& id) const;
  // Edge indices at a node.
  const std::vector<int>& edgesAt(int node) const { return adjacency_.at(node); }

  // The node nearest to a point, measured on the ground plane; -1 without nodes.
  int nearestNode(glm::vec3 point) const;
  // Horizontal distance from a point to the nearest road's centre line.
  float distanceToRoad(glm::vec3 point) const;
  // Every node reachable from every other.
  bool connected() const;

  // Nodes from `from` to `to`, both included, along the shortest roads (A*
  // with the straight-line distance as its estimate); empty when `to` cannot
  // be reached.
  std::vector<int> shortestPath(int from, int to) const;
  // The shortest path between the nodes nearest to two points.
  std::vector<int> route(glm::vec3 from, glm::vec3 to) const;
  // Length along the roads of a path of nodes.
  float pathLength(const std::vector<int>& path) const;

 private:
  float flatDistance(int a, int b) const;

  std::vector<RoadNode> nodes_;
  std::vector<RoadEdge> edges_;
  std::vector<std::vector<int>> adjacency_;
};

}  // namespace bd
