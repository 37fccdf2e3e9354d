#include <gtest/gtest.h>

#include "scene/body_catalogue.h"

namespace {

// The catalogue's shape (a row for each body, each moon straight after its planet) is held by its static_asserts;
// these are the figures a sphere needs to be drawn at all.
TEST(BodyCatalogue, EveryBodyIsASphereGLCanDrawAndTheSunComesFirst)
{
    for (const BodySpec& row : kBodyCatalogue) {
        EXPECT_GT(row.radius, 0.0) << "body " << int{row.body};
        EXPECT_GT(row.slices, 2) << "body " << int{row.body};
        EXPECT_GT(row.stacks, 1) << "body " << int{row.body};
    }
    EXPECT_EQ(kBodyCatalogue[0].body, Sun);
    EXPECT_EQ(kBodyCatalogue[0].parent, kNoParent);
}

}  // namespace
