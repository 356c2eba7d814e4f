#pragma once
// The OpenGL the renderers draw with: OpenGL 3.3 core through libepoxy on the
// desktop, WebGL2 (OpenGL ES 3.0) in the browser. The renderers keep to what
// both have; what differs is named here.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace bd::gl {

#ifdef __EMSCRIPTEN__
// Every shader is written once, after this line: precision is what ES asks
// for, and the shaders test GL_ES where the two differ.
inline constexpr const char* kShaderPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
inline constexpr const char* kShaderPrelude = "#version 330 core\n";
#endif

}  // namespace bd::gl
