#include "program_fixture.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "probes.h"

namespace {

using WindowSystemTest = ProgramTest;

// The program once hung for good when its server went away; how soon it ends now is a figure, recorded, not judged.
TEST_F(WindowSystemTest, LosingTheXServerEndsTheProgram)
{
    start();
    // Let go of the test's own connection first: it would end the test on the lost server too.
    session.disconnect();
    session.server().kill();
    const Ending ending = program().waitForEnd(5.0);
    ASSERT_TRUE(ending.ended) << "still running 5 s after the X server died";
    EXPECT_TRUE(ending.exited) << "ended by signal " << ending.signal << " instead of exiting";
    EXPECT_EQ(ending.status, 1);
    EXPECT_NE(program().stderrText().find("X connection to " + session.server().display() + " broken"),
              std::string::npos)
        << "the program wrote: " << program().stderrText();
    std::printf("the program ended %.3f s after its X server died, with status %d\n", ending.seconds, ending.status);
    RecordProperty("secondsToEndAfterServerDied", std::to_string(ending.seconds));
}

// The connection is cut just before the first GL context is made current, in the middle of creating the window;
// exit's handlers would then wait forever on a lock that the interrupted GLX call holds.
TEST_F(WindowSystemTest, LosingTheXServerDuringStartUpEndsTheProgram)
{
    constexpr int kStarts = 5;
    constexpr double kDeadline = 10.0;  // seconds; a hang is what this catches
    for (int i = 0; i < kStarts; ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        Program& cut = session.launch({.preload = ORRERY_CONNECTION_CUT});
        ASSERT_EQ(cut.failure(), "");
        const Ending ending = cut.waitForEnd(kDeadline);
        ASSERT_TRUE(ending.ended) << "still running " << kDeadline << " s after its X connection was cut";
        EXPECT_TRUE(ending.exited) << "ended by signal " << ending.signal << " instead of exiting";
        EXPECT_EQ(ending.status, 1);
        const std::string said = program().stderrText();
        EXPECT_NE(said.find("X connection to " + session.server().display() + " broken"), std::string::npos)
            << "the program wrote: " << said;
        std::printf("start %d with a cut connection ended after %.3f s with status %d\n", i + 1, ending.seconds,
                    ending.status);
    }
}

TEST_F(WindowSystemTest, ClosingTheWindowEndsWithStatusZero)
{
    start();
    sendDeleteWindow(x(), window());
    expectExitZero(5.0, "the window was closed");
}

TEST_F(WindowSystemTest, IdleUsesNoCpu)
{
    start();
    const long long before = cpuNs(program());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long long usedMs = (cpuNs(program()) - before) / 1000000;
    // 10 ms in 3 s of slack for the start-up's tail; a polling loop would use seconds.
    EXPECT_LE(usedMs, 10) << "milliseconds of CPU used while idle";
    RecordProperty("idleCpuMsIn3s", std::to_string(usedMs));
}

}  // namespace
