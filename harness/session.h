#pragma once

#include <string>
#include <vector>

#include "pixels.h"
#include "program.h"
#include "steps.h"
#include "x_server.h"
#include "x_types.h"

// What driving the real program takes, owned together and ended together by the destructor: a private X server, a
// connection to it, and the program started on it with its window. The session counts the key presses it sends, so
// that it knows when the program has drawn what they asked for.
class Session {
public:
    // Starts the X server, with a screen of the given size in pixels, and connects to it; check ready().
    explicit Session(int screenWidth = kScreenWidth, int screenHeight = kScreenHeight);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    Session(Session&&) = delete;
    Session& operator=(Session&&) = delete;

    bool ready() const { return x_ != nullptr; }
    const std::string& failure() const { return failure_; }  // why the session is not ready

    XServer& server() { return server_; }
    Display* x() const { return x_; }
    Program& program() { return program_; }
    Window window() const { return window_; }

    // Starts the program as launch says (ending the one before), on the session's server unless launch names
    // another display.
    Program& launch(Launch launch);

    // Waits up to timeoutSeconds for the program's window, known by its WM_CLASS instance (any top-level window, when
    // instance is nullptr), and gives it the keyboard; false, with why, when none comes, the program ends first or it
    // could not be started.
    bool waitForWindow(const char* instance, double timeoutSeconds, std::string& why);

    // Launches the program, waits for its window and, when its activity is recorded, for its first frame; false,
    // with why, when any of these does not come.
    bool start(const Launch& launch, const char* instance, double timeoutSeconds, std::string& why);

    // What a user does, counted: keys pressed (Shift too, for the keys that need it), text typed, the window resized.
    void press(KeySym key, int times = 1);
    void type(const std::string& text);
    void resize(int width, int height);
    void take(const std::vector<Step>& steps);

    // Key presses sent since the program was launched.
    long keysSent() const { return keysSent_; }

    // Waits up to timeoutSeconds until the program has read everything sent to it, shown at least one frame and
    // gone back to waiting: the window then shows what the steps so far lead to. False at the timeout, when the
    // program has ended, or when its activity is not recorded.
    bool waitUntilCaughtUp(double timeoutSeconds);

    // What the window shows now.
    Image capture() const;

    // Takes the steps, waits until the program has caught up with them and returns what the window shows then;
    // empty when it did not catch up in time.
    Image drive(const std::vector<Step>& steps, double timeoutSeconds);

    // Ends the program, if it runs, and forgets its window.
    void endProgram();

    // Closes the session's connection (before its server is taken away, which would end this process too).
    void disconnect();

private:
    XServer server_;
    Display* x_ = nullptr;
    std::string failure_;
    Program program_;
    Window window_ = kNoWindow;
    long keysSent_ = 0;
    bool resizedSinceLastKey_ = false;
};
