#include <X11/keysym.h>

#include "program_fixture.h"

namespace {

using WindowTest = ProgramTest;

TEST_F(WindowTest, Opens1000By700AtTheOrigin)
{
    start();
    expectPlainGeometry();
}

TEST_F(WindowTest, EscapeEndsWithStatusZeroAtOnce)
{
    start();
    const long frames = program().frames();
    session.press(XK_Escape);
    const Ending ending = expectExitZero(2.0, "Escape");
    EXPECT_LT(ending.seconds, 1.0);
    EXPECT_EQ(program().frames(), frames) << "frames drawn after Escape";
    RecordProperty("secondsToEnd", std::to_string(ending.seconds));
}

}  // namespace
