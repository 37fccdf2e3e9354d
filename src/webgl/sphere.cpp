#include "sphere.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

// Sines and cosines of n + 1 equal steps around a circle (a half circle when half), the last repeating the first;
// a negative n goes round the other way. In single precision, step by step, as freeglut computes them, so that the
// points are freeglut's to the last bit.
struct CircleTable {
    std::vector<float> sin;
    std::vector<float> cos;
};

CircleTable circleTable(int n, bool half)
{
    const int size = std::abs(n);
    const float angle = (half ? 1.0f : 2.0f) * static_cast<float>(std::numbers::pi) / static_cast<float>(n);
    CircleTable table{std::vector<float>(static_cast<std::size_t>(size) + 1),
                      std::vector<float>(static_cast<std::size_t>(size) + 1)};
    table.sin[0] = 0;
    table.cos[0] = 1;
    for (int i = 1; i < size; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const auto step = static_cast<double>(angle * static_cast<float>(i));  // a float product, then sin in double
        table.sin[at] = static_cast<float>(std::sin(step));
        table.cos[at] = static_cast<float>(std::cos(step));
    }
    const auto last = static_cast<std::size_t>(size);
    table.sin[last] = half ? 0.0f : table.sin[0];
    table.cos[last] = half ? -1.0f : table.cos[0];
    return table;
}

// The top pole, then each ring of slices points from the top down, then the bottom pole.
std::vector<float> spherePoints(int slices, int stacks)
{
    const CircleTable around = circleTable(-slices, false);
    const CircleTable down = circleTable(stacks, true);
    std::vector<float> points = {0, 0, 1};
    for (std::size_t i = 1; i < static_cast<std::size_t>(stacks); ++i) {
        for (std::size_t j = 0; j < static_cast<std::size_t>(slices); ++j) {
            points.insert(points.end(), {around.cos[j] * down.sin[i], around.sin[j] * down.sin[i], down.cos[i]});
        }
    }
    points.insert(points.end(), {0, 0, -1});
    return points;
}

// freeglut draws each stack as a triangle strip: zigzag point numbers, each three in a row a triangle, every second
// one turned back so that all keep the strip's winding. Here the strips' triangles go into one list, to be drawn in
// one call, without the strips' empty triangles at the poles.
void addStrip(const std::vector<std::uint16_t>& strip, std::vector<std::uint16_t>& triangles)
{
    for (std::size_t i = 0; i + 2 < strip.size(); ++i) {
        const std::uint16_t a = strip[i % 2 == 0 ? i : i + 1];
        const std::uint16_t b = strip[i % 2 == 0 ? i + 1 : i];
        const std::uint16_t c = strip[i + 2];
        if (a != b && b != c && a != c) {
            triangles.insert(triangles.end(), {a, b, c});
        }
    }
}

std::vector<std::uint16_t> sphereTriangles(int slices, int stacks)
{
    const auto point = [](int n) { return static_cast<std::uint16_t>(n); };
    const int bottom = slices * (stacks - 1) + 1;
    std::vector<std::uint16_t> triangles;
    std::vector<std::uint16_t> strip;
    // The top stack, between the top pole (0) and the first ring.
    for (int j = 0; j <= slices; ++j) {
        strip.insert(strip.end(), {point(j % slices + 1), point(0)});
    }
    addStrip(strip, triangles);
    // Each stack between two rings.
    for (int i = 0; i < stacks - 2; ++i) {
        const int ring = 1 + i * slices;
        strip.clear();
        for (int j = 0; j <= slices; ++j) {
            strip.insert(strip.end(), {point(ring + j % slices + slices), point(ring + j % slices)});
        }
        addStrip(strip, triangles);
    }
    // The bottom stack, between the last ring and the bottom pole.
    const int ring = 1 + (stacks - 2) * slices;
    strip.clear();
    for (int j = 0; j <= slices; ++j) {
        strip.insert(strip.end(), {point(bottom), point(ring + j % slices)});
    }
    addStrip(strip, triangles);
    return triangles;
}

}  // namespace

long long spherePointCount(int slices, int stacks) { return static_cast<long long>(slices) * (stacks - 1) + 2; }

SphereMesh sphereMesh(int slices, int stacks)
{
    if (slices < 1 || stacks < 2 || spherePointCount(slices, stacks) > kMostSpherePoints) {
        return SphereMesh{slices, stacks, {}, {}};
    }
    return SphereMesh{slices, stacks, spherePoints(slices, stacks), sphereTriangles(slices, stacks)};
}
