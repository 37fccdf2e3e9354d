#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_assertions.h"
#include "program.h"
#include "requirements.h"
#include "session.h"
#include "steps.h"
#include "x_client.h"
#include "x_server.h"

inline constexpr double kWindowTimeout = 15.0;   // seconds for the window and its first frame to appear
inline constexpr double kPictureTimeout = 10.0;  // seconds for the program to catch up with what was sent

// The window's title, "태양계", as UTF-8: what a desktop shows.
inline constexpr char kWindowTitleUtf8[] = "\xED\x83\x9C\xEC\x96\x91\xEA\xB3\x84";

// A private X server, a connection to it, and the program under test started on it. Every X error on the
// connection fails the test.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program as launch says and waits for its window, known by its WM_CLASS instance, and, when its
    // activity is recorded, for its first frame, which becomes startPicture; when any of these does not come, ends the
    // test with one message.
    void start(const Launch& launch = {}, const char* instance = "orrery");

    // Ends the running program and forgets its window.
    void stop();

    // Waits until the program has caught up with everything sent to it and returns what the window shows then; ends
    // the test with one message when it does not catch up.
    Image caughtUpPicture();

    // Takes the steps and returns the picture they lead to, as caughtUpPicture.
    Image drive(const std::vector<Step>& steps);

    // Checks that the window stands at the origin at the size the program asks for, 1000x700.
    void expectPlainGeometry() const;

    // Waits up to timeoutSeconds for the program to end and checks it exited with status 0; what is the event
    // that should have ended it, for the messages.
    Ending expectExitZero(double timeoutSeconds, const char* what);

    Display* x() const { return session.x(); }
    Window window() const { return session.window(); }
    Program& program() { return session.program(); }

    Session session;
    Image startPicture;
};
