#include "program_fixture.h"

namespace {

// A window that vanishes under a test (the program died) must fail that test, not end the test process.
int ignoreXError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

}  // namespace

void ProgramTest::SetUp()
{
    XSetErrorHandler(ignoreXError);
    server = startXServer();
    REQUIRE_X_SERVER(server);
    x = openDisplay(server.display);
    ASSERT_NE(x, nullptr) << "cannot connect to " << server.display;
}

void ProgramTest::TearDown()
{
    stop();
    if (x != nullptr) {
        XCloseDisplay(x);
    }
    stopXServer(server);
}

void ProgramTest::start(Launch launch, const char* instance)
{
    if (launch.display.empty()) {
        launch.display = server.display;
    }
    program = launchProgram(launch);
    window = findWindow(x, instance, kWindowTimeout);
    ASSERT_NE(window, None) << "no window appeared; the program wrote: " << stderrOf(program);
    startPicture = waitForSteadyPicture(x, window, kPictureTimeout);
    ASSERT_GT(startPicture.width, 0) << "the window never showed the scene";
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
