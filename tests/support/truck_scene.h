#pragma once
// The truck as the gameplay scene has it, with its on-screen controls, for
// the driving tests on either physics backend.
#include <cstdio>
#include <string>

#include <glm/glm.hpp>

namespace bd::test {

inline std::string truckScene(glm::vec3 at = glm::vec3(0.0f)) {
  char pos[96];
  std::snprintf(pos, sizeof pos, "[%g,%g,%g]", at.x, at.y, at.z);
  return std::string(R"(
  {"name":"Truck","tag":"Player","position":)") + pos + R"(,"components":{
    "Rigidbody":{"useGravity":true,"mass":6000},
    "Collider":{"size":[2.6,2.6,7],"center":[0,1.7,0]},
    "VehicleController":{"throttlePedal":"Overlay/Gas","brakePedal":"Overlay/Brake",
      "leftArrow":"Overlay/Left","rightArrow":"Overlay/Right","wheel":"Overlay/Wheel"}}},
  {"name":"Overlay","children":[
    {"name":"Gas","components":{"Button":{}}},
    {"name":"Brake","components":{"Button":{}}},
    {"name":"Left","components":{"Button":{}}},
    {"name":"Right","components":{"Button":{}}},
    {"name":"Wheel","components":{"Button":{}}}]})";
}

}  // namespace bd::test
