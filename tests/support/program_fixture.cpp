#include "program_fixture.h"

#include <sstream>
#include <stdexcept>

namespace {

// The X errors the test's connection has had. Xlib's own handler would end the test process; these fail the test
// instead.
std::vector<std::string> xErrors;

int recordXError(Display* display, XErrorEvent* error)
{
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    xErrors.push_back(std::string(text) + " (request " + std::to_string(error->request_code) + ", resource " +
                      std::to_string(error->resourceid) + ")");
    return 0;
}

constexpr double kWindowPoll = 0.1;  // seconds between looks for the window

}  // namespace

void ProgramTest::SetUp()
{
    xErrors.clear();
    XSetErrorHandler(recordXError);
    server = startXServer();
    REQUIRE_OR_SKIP(!server.display.empty(), "no X server could start: " << server.failure);
    x = openDisplay(server.display);
    ASSERT_NE(x, nullptr) << "cannot connect to " << server.display;
}

void ProgramTest::TearDown()
{
    stop();
    if (x != nullptr) {
        XSync(x, False);
        XCloseDisplay(x);
        x = nullptr;
    }
    stopXServer(server);
    for (const std::string& error : xErrors) {
        ADD_FAILURE() << "X error: " << error;
    }
}

void ProgramTest::start(Launch launch, const char* instance)
{
    if (launch.display.empty()) {
        launch.display = server.display;
    }
    program = launchProgram(launch);
    // A program that has ended will show no window: look for one a little at a time, and stop looking then.
    Ending ending;
    for (double waited = 0; window == None && !ending.ended && waited < kWindowTimeout; waited += kWindowPoll) {
        window = findWindow(x, instance, kWindowPoll);
        if (window == None) {
            ending = waitForEnd(program, 0);
        }
    }
    // Thrown, so that the test ends here with this one message: nothing after a failed start could tell anything.
    if (window == None) {
        std::ostringstream why;
        if (ending.ended) {
            why << "the program ended before it showed a window, "
                << (ending.exited ? "with status " + std::to_string(ending.status)
                                  : "by signal " + std::to_string(ending.signal));
        } else {
            why << "no window appeared in " << kWindowTimeout << " s";
        }
        why << "; the program wrote: \"" << stderrOf(program) << '"';
        throw std::runtime_error(why.str());
    }
    startPicture = waitForSteadyPicture(x, window, kPictureTimeout);
    if (startPicture.width == 0) {
        throw std::runtime_error("the window never showed the scene");
    }
}

void ProgramTest::stop()
{
    stopProgram(program);
    removeProgramFiles(program);
    window = None;
}

long ProgramTest::waitForFrames(long frames, double settleSeconds)
{
    return waitForFramesToSettle(program, frames, settleSeconds, kPictureTimeout);
}

void ProgramTest::expectPlainGeometry() const
{
    const Geometry g = geometryOf(x, window);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1000);
    EXPECT_EQ(g.height, 700);
}

Ending ProgramTest::expectExitZero(double timeoutSeconds, const char* what)
{
    const Ending ending = waitForEnd(program, timeoutSeconds);
    EXPECT_TRUE(ending.ended) << "still running " << timeoutSeconds << " s after " << what;
    if (ending.ended) {
        EXPECT_TRUE(ending.exited) << "ended by signal " << ending.signal << " after " << what;
        EXPECT_EQ(ending.status, 0) << "after " << what << "; the program wrote: " << stderrOf(program);
    }
    return ending;
}
