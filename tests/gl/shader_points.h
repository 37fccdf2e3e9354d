#pragma once

#include <array>
#include <string>
#include <vector>

#include "shaders.h"

// One vertex for the web layer's shaders to light: a point of the unit sphere, which is also the sphere's normal
// there, with the uniforms for its draw.
struct ShaderPoint {
    ShaderInputs inputs;
    std::array<float, 3> unitPoint{};
};

// What the shaders made of each point, as 8-bit red, green, blue and alpha; or, if they could not be run, why, and
// whether that was for want of an OpenGL ES 2 context rather than a fault of the shaders.
struct ShaderColors {
    std::vector<std::array<int, 4>> colors;
    std::string failure;
    bool unavailable = false;
};

// Compiles the web layer's own shader sources with Mesa's OpenGL ES 2 (llvmpipe, through EGL with no window or
// display), and draws each point alone into a framebuffer of one pixel, which is read back. The inputs' projection
// must put the point in the middle of the view. No other GL context may be current on the thread meanwhile.
ShaderColors runShaders(const std::vector<ShaderPoint>& points);
