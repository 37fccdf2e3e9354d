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

// The most points a mesh's 16-bit point numbers reach.
inline constexpr long long kMostSpherePoints = 65536;

// How many points a tessellation has: a pole at each end and a ring of slices points between each two stacks.
long long spherePointCount(int slices, int stacks);

// The mesh of a tessellation; empty, as freeglut draws nothing, for fewer than one slice or two stacks, and for more
// points than kMostSpherePoints.
SphereMesh sphereMesh(int slices, int stacks);
