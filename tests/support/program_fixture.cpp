#include "program_fixture.h"

#include <unistd.h>

void ProgramTest::SetUp()
{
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

void ProgramTest::start(Launch launch)
{
    if (launch.display.empty()) {
        launch.display = server.display;
    }
    program = launchProgram(launch);
    window = findWindow(x, "orrery", kWindowTimeout);
    ASSERT_NE(window, None) << "no window appeared; the program wrote: " << stderrOf(program);
    startPicture = waitForSteadyPicture(x, window, kPictureTimeout);
    ASSERT_GT(startPicture.width, 0) << "the window never showed the scene";
}

void ProgramTest::stop()
{
    stopProgram(program);
    if (!program.stderrPath.empty()) {
        unlink(program.stderrPath.c_str());
        program.stderrPath.clear();
    }
    window = None;
}
