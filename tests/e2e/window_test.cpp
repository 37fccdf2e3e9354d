#include <X11/keysym.h>

#include "program_fixture.h"

namespace {

using WindowTest = ProgramTest;

TEST_F(WindowTest, Opens1000By700AtTheOrigin)
{
    start();
    expectPlainGeometry();
}

// How soon it ends is a figure, recorded, not judged: a loaded machine takes longer. The wait only turns a program that
// goes on into a failure.
TEST_F(WindowTest, EscapeEndsWithStatusZeroAndDrawsNoMore)
{
    start();
    const long frames = program().frames();
    session.press(XK_Escape);
    const Ending ending = expectExitZero(10.0, "Escape");
    EXPECT_EQ(program().frames(), frames) << "frames drawn after Escape";
    RecordProperty("secondsToEnd", std::to_string(ending.seconds));
}

}  // namespace
