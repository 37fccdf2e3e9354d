/*
 * Starts the program under varied command lines and environments and checks what comes of it. Two
 * tests keep the picture of a plain start, stop the program, then start it differently and expect
 * the same geometry and picture. The last runs a program of its own with no display to open and
 * expects an error exit.
 */
#include "program_fixture.h"

#include <unistd.h>

namespace {

using LaunchTest = ProgramTest;

// Command lines that must all give the window and picture of a plain start.
struct CommandLine {
    const char* what;
    std::vector<std::string> args;
};

std::vector<CommandLine> commandLines()
{
    // A display number from 900 to 989, varied by process id: 1234 gives :964. A program that
    // obeyed -display would look for its window there, not on the session's display.
    const std::string elsewhere = ":" + std::to_string(900 + getpid() % 90);
    return {
        {"-display", {"-display", elsewhere}},
        {"-geometry", {"-geometry", "320x200+50+60"}},
        {"-iconic", {"-iconic"}},
        {"-direct", {"-direct"}},
        {"-indirect", {"-indirect"}},
        {"-sync", {"-sync"}},
        {"-gldebug", {"-gldebug"}},
        {"random words", {"spin", "--help", "-v", "%s%n%x", "", "-geometry"}},
        {"everything at once",
         {"-geometry", "10x10-5-5", "-iconic", "-display", elsewhere, "-direct", "-indirect", "-sync", "-gldebug",
          "orbit"}},
    };
}

TEST_F(LaunchTest, ToolkitOptionsAndOtherWordsChangeNothing)
{
    start();
    // Copied because each later start is judged by startPicture too.
    const Image plain = startPicture;
    stop();
    for (const CommandLine& line : commandLines()) {
        SCOPED_TRACE(line.what);
        start({.args = line.args});
        expectPlainGeometry();
        EXPECT_TRUE(samePicture(startPicture, plain));
        EXPECT_EQ(program().stderrText(), "") << "the program writes nothing";
        stop();
    }
}

TEST_F(LaunchTest, AnEmptyArgumentVectorStartsTheSameWindow)
{
    start();
    const Image plain = startPicture;
    stop();
    start({.emptyArgv = true});
    expectPlainGeometry();
    EXPECT_TRUE(samePicture(startPicture, plain));
}

TEST_F(LaunchTest, WithoutADisplayItSaysSoAndFails)
{
    for (const std::string& display : {std::string(), ":" + std::to_string(900 + getpid() % 90)}) {
        SCOPED_TRACE(display.empty() ? "DISPLAY unset" : "DISPLAY=" + display);
        Program alone({.display = display});
        const Ending ending = alone.waitForEnd(5.0);
        // Read after the wait, so that it holds what the program wrote up to its end.
        const std::string message = alone.stderrText();
        ASSERT_TRUE(ending.ended) << "still running 5 s after it started without a display";
        // Death by a signal also counts as ended, so a crash is told apart from an orderly failure
        // here.
        EXPECT_TRUE(ending.exited) << "ended by signal " << ending.signal;
        EXPECT_NE(ending.status, 0);
        EXPECT_NE(message.find("failed to open display"), std::string::npos) << "it said: " << message;
    }
}

}  // namespace
