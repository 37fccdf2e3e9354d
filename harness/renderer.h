#pragma once

#include <string>

// The name of the OpenGL renderer that programs on this X display draw with, such as "llvmpipe (LLVM 15.0.6, 256
// bits)"; empty when no GL context can be made there.
std::string rendererOn(const std::string& display);

// The largest viewport, in pixels, that the renderer on this X display draws (GL_MAX_VIEWPORT_DIMS); false when no GL
// context can be made there.
bool largestViewportOn(const std::string& display, int& width, int& height);
