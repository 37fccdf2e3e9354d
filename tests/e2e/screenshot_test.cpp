// The capture tool run as a user runs it: a resize larger than the usual screen gives its picture, one larger than
// the renderer draws is refused in one line, and a window the X server will not capture is an error in the tool's
// own words, never Xlib's report.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixels.h"
#include "program.h"
#include "requirements.h"
#include "x_server.h"

namespace {

constexpr double kToolTimeout = 120.0;  // seconds for a run of the tool, a hang being what this bounds

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const XServer probe;
        REQUIRE_OR_SKIP(probe.started(), "no X server could start: " << probe.failure());
        out_ = std::filesystem::temp_directory_path() / ("orrery-screenshot-test-" + std::to_string(getpid()) + ".png");
    }
    void TearDown() override { std::filesystem::remove(out_); }

    // Runs the tool with args and OUT.png before the steps; its status, with what it wrote to standard error.
    int run(const std::vector<std::string>& options, const std::vector<std::string>& steps, std::string& said)
    {
        std::vector<std::string> args = options;
        args.push_back(out_);
        args.insert(args.end(), steps.begin(), steps.end());
        Program tool({.program = ORRERY_SCREENSHOT_TOOL, .args = args, .record = false});
        const Ending ending = tool.waitForEnd(kToolTimeout);
        said = tool.stderrText();
        EXPECT_TRUE(ending.ended) << "the tool still ran after " << kToolTimeout << " s";
        EXPECT_TRUE(ending.exited) << "the tool ended by signal " << ending.signal << "; it wrote: " << said;
        return ending.status;
    }

    // Checks that the tool said one line of its own, beginning with start, and wrote no picture.
    void expectRefusal(const std::string& said, const std::string& start) const
    {
        EXPECT_EQ(said.rfind("orrery_screenshot: " + start, 0), 0U) << "it wrote: " << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "more than one line: " << said;
        EXPECT_EQ(said.find("X Error"), std::string::npos) << "Xlib's own report: " << said;
        EXPECT_FALSE(std::filesystem::exists(out_)) << "a picture was written";
    }

    std::string out_;
};

TEST_F(ScreenshotTest, AResizeLargerThanTheUsualScreenGetsAScreenItFits)
{
    std::string said;
    ASSERT_EQ(run({}, {"resize:2500x1600"}, said), 0) << "it wrote: " << said;
    Image picture;
    ASSERT_TRUE(readPng(out_, picture));
    EXPECT_EQ(picture.width, 2500);
    EXPECT_EQ(picture.height, 1600);
    // The viewport fills the window: the sun stands at its centre, lit across its middle.
    EXPECT_GT(litRun(picture, 1250, 800, 1, 0), 100) << "the sun is not at the centre of the picture";
}

TEST_F(ScreenshotTest, AResizeLargerThanTheRendererDrawsIsRefusedInOneLine)
{
    for (const std::string step : {"resize:20000x100", "resize:100x40000"}) {
        SCOPED_TRACE(step);
        std::string said;
        EXPECT_EQ(run({}, {"y", step}, said), 1);
        expectRefusal(said, step + " is larger than the GL renderer draws");
    }
}

TEST_F(ScreenshotTest, AWindowTheServerWillNotCaptureIsAnErrorInTheToolsWords)
{
    // The window manager puts the window past the right edge of the screen.
    std::string said;
    EXPECT_EQ(run({"--with", ORRERY_OFFSCREEN_WM}, {"d"}, said), 1);
    expectRefusal(said, "the X server would not capture the window");
    EXPECT_NE(said.find("does not lie wholly on the 1920x1200 screen"), std::string::npos) << "it wrote: " << said;
}

}  // namespace
