#include "program_fixture.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using WindowSystemTest = ProgramTest;

TEST_F(WindowSystemTest, LosingTheXServerEndsTheProgramAtOnce)
{
    start();
    // Let go of the test's own connection first: it would end the test on the lost server too.
    XCloseDisplay(x);
    x = nullptr;
    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
    const Ending ending = waitForEnd(program, 5.0);
    ASSERT_TRUE(ending.ended) << "still running 5 s after the X server died";
    EXPECT_LT(ending.seconds, 1.0);
    EXPECT_TRUE(ending.exited) << "ended by signal " << ending.signal << " instead of exiting";
    std::printf("the program ended %.3f s after its X server died, with status %d\n", ending.seconds, ending.status);
    RecordProperty("secondsToEndAfterServerDied", std::to_string(ending.seconds));
}

TEST_F(WindowSystemTest, ClosingTheWindowEndsWithStatusZero)
{
    start();
    sendDeleteWindow(x, window);
    expectExitZero(5.0, "the window was closed");
}

TEST_F(WindowSystemTest, IdleUsesNoCpu)
{
    start();
    const long before = cpuTicks(program);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long used = cpuTicks(program) - before;
    // One clock tick (10 ms in 3 s) of slack for the start-up's tail; a polling loop would use hundreds.
    EXPECT_LE(used, 1) << "clock ticks of CPU used while idle";
    RecordProperty("idleTicksIn3s", std::to_string(used));
}

}  // namespace
