#pragma once

#include <cstdint>
#include <vector>

// A solid sphere of radius 1 as freeglut's glutSolidSphere tessellates it: its points, each of which is also the
// sphere's normal there, and its triangles, front faces wound counter-clockwise as seen from outside.
struct SphereMesh {
    int slices = 0;                        // around the axis (Z)
    int stacks = 0;                        // from pole to pole
    std::vector<float> points;             // x, y, z of each point
    std::vector<std::uint16_t> triangles;  // three point numbers each
};

// The mesh of a tessellation, made the first time it is asked for and kept.
const SphereMesh& sphereMesh(int slices, int stacks);
