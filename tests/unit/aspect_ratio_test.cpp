#include <gtest/gtest.h>

#include "shell/reshape.h"

namespace {

struct AspectCase {
    int width, height;
    double expected;
};

constexpr AspectCase kAspects[] = {
    {1000, 700, 1000.0 / 700.0},
    {500, 500, 1.0},
    {700, 1000, 0.7},
    {320, 0, 320.0},  // a collapsed window is taken as one pixel high
    {0, 0, 0.0},
};

TEST(AspectRatio, IsWidthOverHeightAndStaysFiniteAtHeightZero)
{
    for (const AspectCase& c : kAspects) {
        EXPECT_EQ(aspectRatio(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

}  // namespace
