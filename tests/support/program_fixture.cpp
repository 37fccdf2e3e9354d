/*
 * Gives each test a session and turns X errors and failed waits into test failures. SetUp empties
 * the shared xErrors and installs the handler that fills it; TearDown reports what it gathered.
 * Between them a test calls start before it drives the program or takes its picture, and a wait
 * that fails throws, which ends the test there.
 */
#include "program_fixture.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace {

// The X errors the test's connection has had. Xlib's own handler would end the test process; these fail the test
// instead.
std::vector<std::string> xErrors;

// Only records the error, since Xlib may call this well after the request that caused it.
// Returning lets the connection carry on; Xlib ignores the value.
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
    // A server that did not start may skip the test outside CI. One that started without the
    // session becoming ready passes this line and fails at the next.
    REQUIRE_OR_SKIP(session.ready() || session.server().started(), session.failure());
    ASSERT_TRUE(session.ready()) << session.failure();
}

void ProgramTest::TearDown()
{
    // TearDown also runs after a SetUp that failed or skipped, when there may be no connection.
    // XSync waits until the server has handled every request, so late errors reach xErrors before
    // the loop reads it.
    if (x() != nullptr) {
        XSync(x(), False);
    }
    session.endProgram();
    for (const std::string& error : xErrors) {
        ADD_FAILURE() << "X error: " << error;
    }
}

void ProgramTest::start(const Launch& launch, const char* instance)
{
    // Thrown, so that the test ends here with this one message: nothing after a failed start could tell anything.
    std::string why;
    if (!session.start(launch, instance, kWindowTimeout, why)) {
        throw std::runtime_error(why);
    }
    // Without recorded activity there is no first frame to wait for, so startPicture is reset to
    // an empty image.
    startPicture = program().recorded() ? session.capture() : Image{};
}

void ProgramTest::stop() { session.endProgram(); }

Image ProgramTest::caughtUpPicture()
{
    if (!session.waitUntilCaughtUp(kPictureTimeout)) {
        // Asks without waiting, so that the message can tell a program that ended from one that is
        // merely slow.
        const Ending ending = program().waitForEnd(0);
        throw std::runtime_error(
            "the program " +
            (ending.ended ? "ended" : "did not catch up in " + std::to_string(kPictureTimeout) + " s") + " after " +
            std::to_string(session.keysSent()) + " key presses sent, " + std::to_string(program().keysRead()) +
            " read, " + std::to_string(program().frames()) + " frames shown; it wrote: \"" + program().stderrText() +
            '"');
    }
    return session.capture();
}

Image ProgramTest::drive(const std::vector<Step>& steps)
{
    session.take(steps);
    return caughtUpPicture();
}

void ProgramTest::expectPlainGeometry() const
{
    const Geometry g = geometryOf(x(), window());
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1000);
    EXPECT_EQ(g.height, 700);
}

Ending ProgramTest::expectExitZero(double timeoutSeconds, const char* what)
{
    const Ending ending = program().waitForEnd(timeoutSeconds);
    EXPECT_TRUE(ending.ended) << "still running " << timeoutSeconds << " s after " << what;
    // After a timeout there is no exit status to judge, so the one failure above is enough.
    if (ending.ended) {
        EXPECT_TRUE(ending.exited) << "ended by signal " << ending.signal << " after " << what;
        EXPECT_EQ(ending.status, 0) << "after " << what << "; the program wrote: " << program().stderrText();
    }
    return ending;
}
