#pragma once

#include <gtest/gtest.h>

#include "picture_assertions.h"
#include "program.h"
#include "requirements.h"
#include "session.h"
#include "steps.h"
#include "x_client.h"
#include "x_server.h"

inline constexpr double kWindowTimeout = 15.0;   // seconds for the window to appear
inline constexpr double kPictureTimeout = 10.0;  // seconds for a picture to settle

// A private X server, a connection to it, and the program under test started on it. Every X error on the
// connection fails the test.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program as launch says and waits for its window, known by its WM_CLASS instance, and its first
    // steady picture; when either does not come, ends the test with one message.
    void start(Launch launch = {}, const char* instance = "orrery");

    // Ends the running program and forgets its window.
    void stop();

    // Checks that the window stands at the origin at the size the program asks for, 1000x700.
    void expectPlainGeometry() const;

    // Waits up to timeoutSeconds for the program to end and checks it exited with status 0; what is the event
    // that should have ended it, for the messages.
    Ending expectExitZero(double timeoutSeconds, const char* what);

    // Waits until the program has shown at least frames frames and then shows no more for settleSeconds;
    // returns the count then.
    long waitForFrames(long frames, double settleSeconds = 0.3);

    Session session;
    // The session's parts, by the names the tests use.
    XServer& server = session.server;
    Display*& x = session.x;
    Program& program = session.program;
    Window& window = session.window;
    Image startPicture;
};
