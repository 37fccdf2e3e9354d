// The tour's pictures, each made again by the command the tour gives beside it and compared with the one stored in
// docs/tour, as the end-to-end tests compare the stored states; and the camera's black window, which the tour tells
// of without a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "pixels.h"
#include "program.h"
#include "renderer.h"
#include "requirements.h"
#include "stored_pictures.h"
#include "tour_page.h"
#include "x_server.h"

namespace {

constexpr double kCaptureTimeout = 120.0;  // seconds for the capture tool to start its server and the program, and end
const std::string kOut = ORRERY_TOUR_OUT_DIR;

// The renderer the capture tool's programs draw with, which its own private server has as this one does; empty when
// no server starts here.
const std::string& rendererHere()
{
    static const std::string renderer = [] {
        XServer server;
        return server.started() ? rendererOn(server.display()) : std::string();
    }();
    return renderer;
}

// Runs the capture tool as the tour's command does, writing to out; what it made, or an empty picture, with its
// message in why.
Image captured(const std::string& out, const std::vector<std::string>& args, std::string& why)
{
    std::filesystem::create_directories(kOut);
    std::filesystem::remove(out);
    std::vector<std::string> toolArgs = {out};
    toolArgs.insert(toolArgs.end(), args.begin(), args.end());
    Program tool(Launch{.program = ORRERY_SCREENSHOT_TOOL, .args = toolArgs, .record = false});
    const Ending ending = tool.waitForEnd(kCaptureTimeout);
    Image picture;
    if (!ending.ended || !ending.exited || ending.status != 0) {
        why = "the capture tool failed: " + tool.stderrText();
    } else if (!readPng(out, picture)) {
        why = "the capture tool wrote no picture to " + out;
    }
    return picture;
}

// Every picture the tour shows is made by a command beside it, and every command makes a picture it shows.
TEST(TourPictures, EveryPictureShownHasItsCommand)
{
    std::set<std::string> shown;
    for (const std::string& picture : tourPicturesShown()) {
        if (picture.rfind("docs/tour/", 0) == 0) {
            shown.insert(picture);
        }
        EXPECT_TRUE(std::filesystem::exists(inRepository(picture))) << picture << " is shown but not there";
    }
    std::set<std::string> made;
    for (const TourPicture& command : tourPictureCommands()) {
        EXPECT_TRUE(made.insert(command.file).second) << command.file << " is made by two commands";
        EXPECT_EQ(command.file.rfind("docs/tour/", 0), 0u) << command.file << " is not in docs/tour";
    }
    EXPECT_FALSE(shown.empty()) << "the tour shows no pictures of its own";
    EXPECT_EQ(shown, made) << "the pictures the tour shows and those its commands make";
}

class TourPictureTest : public ::testing::TestWithParam<TourPicture> {};

TEST_P(TourPictureTest, LooksAsItsCommandMakesIt)
{
    REQUIRE_OR_SKIP(!rendererHere().empty(), "no X server with GL could start");
    const TourPicture& command = GetParam();
    const std::string name = "tour-" + std::filesystem::path(command.file).stem().string();
    std::string why;
    const Image seen = captured(kOut + "/" + name + ".png", command.args, why);
    ASSERT_GT(seen.width, 0) << why;
    EXPECT_TRUE(looksAsStoredAt(seen, inRepository(command.file), name, rendererHere()));
}

INSTANTIATE_TEST_SUITE_P(Tour, TourPictureTest, ::testing::ValuesIn(tourPictureCommands()), [](const auto& test) {
    std::string name = std::filesystem::path(test.param.file).stem().string();
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

long litPixels(const Image& picture)
{
    long lit = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.at(x, y);
            lit += std::max({c.r, c.g, c.b}) > 8 ? 1 : 0;
        }
    }
    return lit;
}

// What the window shows after a number of presses from the start, as the tour tells it: black, or all of it lit by
// the Sun.
struct CameraView {
    const char* keys;
    bool black;
};

constexpr CameraView kCameraViews[] = {
    {"w:90", false}, {"w:91", true}, {"w:100", true}, {"w:109", true}, {"w:110", false}, {"a:309", true},
};

TEST(TourCamera, TheWindowIsBlackWhereTheTourSaysAndFilledByTheSunAtEitherEnd)
{
    REQUIRE_OR_SKIP(!rendererHere().empty(), "no X server with GL could start");
    EXPECT_TRUE(tourSays("From the 91st press (0.45) to the 109th (−0.45) the window is black"));
    EXPECT_TRUE(tourSays("The near plane, 0.1 in front of the eye, touches the Sun, and the Sun fills the window"));
    EXPECT_TRUE(tourSays("every body lies beyond it and the window is black"));
    for (const CameraView& view : kCameraViews) {
        std::string why;
        const Image seen = captured(kOut + "/camera-" + view.keys + ".png", {view.keys}, why);
        ASSERT_GT(seen.width, 0) << why;
        const long all = long{seen.width} * seen.height;
        EXPECT_EQ(litPixels(seen), view.black ? 0 : all) << "after " << view.keys;
    }
}

}  // namespace
