// A camera's field of view on screens of every shape: the vertical field
// holds on wide screens, and a narrowest width across widens it on tall ones.
#include <cmath>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/render.h"
#include "support/test_world.h"

namespace bd {
namespace {

float degreesAcross(const glm::mat4& projection) { return glm::degrees(2.0f * std::atan(1.0f / projection[0][0])); }
float degreesUp(const glm::mat4& projection) { return glm::degrees(2.0f * std::atan(1.0f / projection[1][1])); }

TEST(CameraField, ANarrowestWidthAcrossWidensTallScreensOnly) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Cam","components":{"Camera":{"fieldOfView":60}}}]})");
  Camera& cam = *w.component<Camera>("Cam");
  struct Case {
    float minAcross, aspect, up, across;
  };
  const float wide = glm::degrees(2.0f * std::atan(std::tan(glm::radians(30.0f)) * 16.0f / 9.0f));
  const Case cases[] = {
      {0.0f, 16.0f / 9.0f, 60.0f, wide},                                                  // no limit, landscape
      {0.0f, 9.0f / 16.0f, 60.0f, glm::degrees(2.0f * std::atan(std::tan(glm::radians(30.0f)) * 9.0f / 16.0f))},
      {50.0f, 16.0f / 9.0f, 60.0f, wide},                                                 // wide enough already
      {50.0f, 1.0f, 60.0f, 60.0f},                                                        // square: 60 across
      {50.0f, 9.0f / 16.0f, glm::degrees(2.0f * std::atan(std::tan(glm::radians(25.0f)) * 16.0f / 9.0f)), 50.0f},
      {50.0f, 1080.0f / 2400.0f, glm::degrees(2.0f * std::atan(std::tan(glm::radians(25.0f)) * 2400.0f / 1080.0f)), 50.0f},
  };
  for (const Case& c : cases) {
    cam.minHorizontalFieldOfView = c.minAcross;
    cam.aspect = c.aspect;
    const glm::mat4 p = cam.projectionMatrix();
    EXPECT_NEAR(degreesUp(p), c.up, 0.01f) << c.minAcross << " at " << c.aspect;
    EXPECT_NEAR(degreesAcross(p), c.across, 0.01f) << c.minAcross << " at " << c.aspect;
    EXPECT_NEAR(cam.verticalFieldOfView(), c.up, 0.01f);
  }
  EXPECT_FLOAT_EQ(cam.fieldOfView, 60.0f);  // the scene's own figure stays
}

}  // namespace
}  // namespace bd
