#include "program_fixture.h"

namespace {

using ResizeTest = ProgramTest;

struct Size {
    int width, height;
};

// Edge sizes first, then a spread of ordinary ones, some beyond the screen.
std::vector<Size> resizeStorm()
{
    std::vector<Size> sizes = {{1, 1},       {1, 700},  {1000, 1}, {kScreenWidth + 600, kScreenHeight + 400},
                               {4000, 3000}, {2, 3000}, {3000, 2}, {500, 500}};
    for (int i = 0; sizes.size() < 100; ++i) {
        sizes.push_back({1 + (i * 397) % 2600, 1 + (i * 211) % 1700});
    }
    return sizes;
}

TEST_F(ResizeTest, AHundredSizesThenBackGivesTheStartPicture)
{
    start();
    // A lost last frame shows only in some storms, so there are several.
    for (int storm = 1; storm <= 5; ++storm) {
        for (const Size s : resizeStorm()) {
            session.resize(s.width, s.height);
        }
        session.resize(1000, 700);
        ASSERT_TRUE(samePicture(caughtUpPicture(), startPicture)) << "after storm " << storm;
    }
}

TEST_F(ResizeTest, ASquareWindowShowsTheSunRound)
{
    start();
    const Image square = drive({{.width = 500, .height = 500}});
    ASSERT_EQ(square.width, 500);
    // The sun sits in the middle of the window.
    const int across = litRun(square, 250, 250, 1, 0);
    const int down = litRun(square, 250, 250, 0, 1);
    EXPECT_GT(across, 40);
    EXPECT_NEAR(across, down, 2) << "the sun is stretched";
}

}  // namespace
