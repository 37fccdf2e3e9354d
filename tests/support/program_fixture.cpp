#include "program_fixture.h"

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

}  // namespace

void ProgramTest::SetUp()
{
    xErrors.clear();
    XSetErrorHandler(recordXError);
    std::string why;
    const bool opened = openSession(session, why);
    REQUIRE_OR_SKIP(opened || !server.display.empty(), why);
    ASSERT_TRUE(opened) << why;
}

void ProgramTest::TearDown()
{
    if (x != nullptr) {
        XSync(x, False);
    }
    closeSession(session);
    for (const std::string& error : xErrors) {
        ADD_FAILURE() << "X error: " << error;
    }
}

void ProgramTest::start(Launch launch, const char* instance)
{
    launchIn(session, std::move(launch));
    // Thrown, so that the test ends here with this one message: nothing after a failed start could tell anything.
    std::string why;
    if (!waitForWindow(session, instance, kWindowTimeout, why)) {
        throw std::runtime_error(why);
    }
    startPicture = waitForSettledPicture(x, window, program, kPictureTimeout);
    if (startPicture.width == 0) {
        throw std::runtime_error("the window never showed the scene");
    }
}

void ProgramTest::stop() { endProgram(session); }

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
