/*
 * Loads the road table into index-linked arrays and answers distance and path questions on them. A
 * node is known by its position in nodes_, and adjacency_ lists each edge under both its ends, so
 * roads run both ways. parse reads all nodes before the edges, which name them by id. Distances
 * ignore height; route snaps two points to nodes and hands them to shortestPath.
 */
#include "traffic/road_graph.h"

#include <algorithm>
#include <limits>
#include <map>
#include <queue>

#include <nlohmann/json.hpp>

namespace bd {

namespace {

using Json = nlohmann::json;

// Keeps x and z, so the y of the result holds the world's z.
glm::vec2 flat(glm::vec3 p) { return glm::vec2(p.x, p.z); }

// A missing position arrives as a null value, fails the array test and gets the same error as a
// malformed one.
glm::vec3 readPosition(const Json& j, const std::string& id) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
    throw RoadGraphError("node '" + id + "': position is 3 numbers");
  }
  return glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

// Projects p onto the segment and clamps to its ends. For a (0,0) and b (10,0), p (3,4) gives t
// 0.3 and distance 4; p (13,4) gives t 1.3, clamped to 1, and distance 5. Coinciding ends leave t
// at 0, the distance to a.
float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  glm::vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + t * ab));
}

}  // namespace

RoadGraph RoadGraph::parse(const std::string& text) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {
    throw RoadGraphError(std::string("road graph: ") + e.what());
  }
  if (!doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array() || !doc.contains("edges") ||
      !doc["edges"].is_array()) {
    throw RoadGraphError("road graph: {\"nodes\": [...], \"edges\": [...]}");
  }
  RoadGraph g;
  std::map<std::string, int> index;
  for (const Json& n : doc["nodes"]) {
    if (!n.is_object() || !n.contains("id") || !n["id"].is_string()) throw RoadGraphError("a node needs an id");
    std::string id = n["id"].get<std::string>();
    // The size before the push is the index the new node will take; emplace refuses an id already
    // present.
    if (!index.emplace(id, static_cast<int>(g.nodes_.size())).second) {
      throw RoadGraphError("node '" + id + "' is listed twice");
    }
    g.nodes_.push_back(RoadNode{id, readPosition(n.value("position", Json()), id)});
  }
  g.adjacency_.resize(g.nodes_.size());
  for (const Json& e : doc["edges"]) {
    auto end = [&](const char* key) {
      std::string id = e.is_object() ? e.value(key, std::string()) : std::string();
      auto it = index.find(id);
      if (it == index.end()) throw RoadGraphError(std::string("edge ") + key + " unknown node '" + id + "'");
      return it->second;
    };
    RoadEdge edge;
    edge.from = end("from");
    edge.to = end("to");
    if (edge.from == edge.to) throw RoadGraphError("edge from '" + g.nodes_[edge.from].id + "' to itself");
    edge.lanes = e.value("lanes", 2);
    edge.laneWidth = e.value("laneWidth", 4.0f);
    if (edge.lanes < 1 || edge.laneWidth <= 0.0f) {
      throw RoadGraphError("edge '" + g.nodes_[edge.from].id + "'-'" + g.nodes_[edge.to].id +
                           "' needs at least one lane of positive width");
    }
    // Measured from the node positions, not read from the table. shortestPath relies on this: no
    // road is shorter than the straight line it uses as its estimate.
    edge.length = g.flatDistance(edge.from, edge.to);
    g.adjacency_[edge.from].push_back(static_cast<int>(g.edges_.size()));
    g.adjacency_[edge.to].push_back(static_cast<int>(g.edges_.size()));
    g.edges_.push_back(edge);
  }
  return g;
}

int RoadGraph::find(const std::string& id) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

float RoadGraph::flatDistance(int a, int b) const {
  return glm::length(flat(nodes_[a].position) - flat(nodes_[b].position));
}

int RoadGraph::nearestNode(glm::vec3 point) const {
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < nodes_.size(); ++i) {
    float d = glm::length(flat(nodes_[i].position) - flat(point));
    // Strictly less, so the first of equally near nodes wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

float RoadGraph::distanceToRoad(glm::vec3 point) const {
  // This maximum is also the result when the graph has no edges.
  float best = std::numeric_limits<float>::max();
  for (const RoadEdge& e : edges_) {
    best = std::min(best, segmentDistance(flat(point), flat(nodes_[e.from].position), flat(nodes_[e.to].position)));
  }
  return best;
}

// Edges work in both directions, so reaching all nodes from node 0 is enough. Nodes are marked
// when pushed, so none is counted twice.
bool RoadGraph::connected() const {
  if (nodes_.empty()) return true;
  std::vector<bool> seen(nodes_.size(), false);
  std::vector<int> stack{0};
  seen[0] = true;
  size_t reached = 1;
  while (!stack.empty()) {
    int n = stack.back();
    stack.pop_back();
    for (int ei : adjacency_[n]) {
      int m = edges_[ei].from == n ? edges_[ei].to : edges_[ei].from;
      if (!seen[m]) {
        seen[m] = true;
        ++reached;
        stack.push_back(m);
      }
    }
  }
  return reached == nodes_.size();
}

std::vector<int> RoadGraph::shortestPath(int from, int to) const {
  const int n = static_cast<int>(nodes_.size());
  // Also catches the -1 that nearestNode gives for an empty graph.
  if (from < 0 || to < 0 || from >= n || to >= n) return {};
  const float inf = std::numeric_limits<float>::max();
  std::vector<float> cost(n, inf);
  std::vector<int> previous(n, -1);
  using Entry = std::pair<float, int>;  // estimated total, node
  // std::greater puts the smallest estimated total on top.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  cost[from] = 0.0f;
  open.push({flatDistance(from, to), from});
  while (!open.empty()) {
    auto [estimate, node] = open.top();
    open.pop();
    // The estimate never exceeds the real remaining distance, so the cost is final once the goal
    // is taken off the queue.
    if (node == to) break;
    // A cheaper way to a node pushes a second entry, as the queue can't update the first. The
    // older one then carries a larger estimate than the current cost gives and is dropped.
    if (estimate > cost[node] + flatDistance(node, to)) continue;  // a stale entry
    for (int ei : adjacency_[node]) {
      const RoadEdge& e = edges_[ei];
      int next = e.from == node ? e.to : e.from;
      float c = cost[node] + e.length;
      if (c < cost[next]) {
        cost[next] = c;
        previous[next] = node;
        open.push({c + flatDistance(next, to), next});
      }
    }
  }
  if (cost[to] == inf) return {};
  std::vector<int> path;
  // Walks back from the goal until the start, whose previous is still -1. When from equals to, the
  // path is that single node.
  for (int at = to; at != -1; at = previous[at]) path.push_back(at);
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<int> RoadGraph::route(glm::vec3 from, glm::vec3 to) const {
  return shortestPath(nearestNode(from), nearestNode(to));
}

// Adds straight hops between neighbours in the list without checking that a road joins them; fewer
// than two nodes give 0.
float RoadGraph::pathLength(const std::vector<int>& path) const {
  float total = 0.0f;
  for (size_t i = 1; i < path.size(); ++i) total += flatDistance(path[i - 1], path[i]);
  return total;
}

}  // namespace bd
