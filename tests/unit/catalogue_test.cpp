/*
 * Checks the catalogue's rows against the body numbering: how many there are, their order, and
 * sizes and divisions that can form a solid.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "scene/body_catalogue.h"

namespace {

TEST(BodyCatalogue, HoldsEveryBodyOnceWithEachMoonStraightAfterItsPlanet)
{
    ASSERT_EQ(std::size(kBodyCatalogue), static_cast<std::size_t>(kBodyCount));
    int seen[kBodyCount] = {};
    for (std::size_t i = 0; i < std::size(kBodyCatalogue); ++i) {
        const BodySpec& row = kBodyCatalogue[i];
        ++seen[row.body];
        if (isMoon(row)) {
            // Stops a moon in row 0 from reading the row before the table.
            ASSERT_GT(i, 0u);
            // A planet's second moon would fail here, since the row before it would be the first
            // moon.
            EXPECT_EQ(kBodyCatalogue[i - 1].body, row.parent) << "moon " << int{row.body} << " follows its planet";
            EXPECT_EQ(kBodyCatalogue[i - 1].parent, Sun) << "moon " << int{row.body} << " orbits a planet";
        }
        EXPECT_GT(row.radius, 0.0) << "body " << int{row.body};
        // Fewer than three slices or two stacks enclose no volume.
        EXPECT_GT(row.slices, 2) << "body " << int{row.body};
        EXPECT_GT(row.stacks, 1) << "body " << int{row.body};
    }
    for (int b = 0; b < kBodyCount; ++b) {
        EXPECT_EQ(seen[b], 1) << "body " << b;
    }
    EXPECT_EQ(kBodyCatalogue[0].body, Sun);
    EXPECT_EQ(kBodyCatalogue[0].parent, kNoParent);
}

}  // namespace
