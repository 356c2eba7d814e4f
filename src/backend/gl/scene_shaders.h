#pragma once
// The GLSL of the 3D renderer. The mesh shader comes in variants chosen by
// the defines put after its version line, so a preset without shadows pays
// nothing for them.
#include <string>

namespace bd::scene_shaders {

// defines: "#define SHADOWS 1\n", "#define MIRROR 1\n" or "" (plain lit meshes), each
// with "#define BAKED 1\n" for merged meshes of parts that keep still.
std::string meshVertex(const std::string& defines);
std::string meshFragment(const std::string& defines);
// Depth only, from the sun, for the shadow map.
extern const char* kDepthVertex;
extern const char* kDepthBakedVertex;  // for merged meshes, already in world space
extern const char* kDepthFragment;
extern const char* kSkyVertex;
extern const char* kSkyFragment;
extern const char* kStretchVertex;
extern const char* kStretchFragment;
extern const char* kStretchFoldedFragment;

}  // namespace bd::scene_shaders
