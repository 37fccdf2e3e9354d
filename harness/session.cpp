/*
 * Runs one program at a time on an X server of its own, sends it keys and resizes, and captures
 * its window. Every key sent is counted, and waiting compares that count with what the program's
 * recorder says it has read, so input must go through these methods for the wait to mean anything.
 * A launch comes first, then finding the window, then input and captures.
 */
#include "session.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <sstream>
#include <utility>

#include "x_client.h"

namespace {

constexpr double kWindowPoll = 0.1;  // seconds between looks for the window

}  // namespace

Session::Session(int screenWidth, int screenHeight) : server_(screenWidth, screenHeight)
{
    // After a failure here or below, failure_ says why and x_ is null, so no other method that
    // uses the display may be called.
    if (!server_.started()) {
        failure_ = "no X server could start: " + server_.failure();
        return;
    }
    x_ = openDisplay(server_.display());
    if (x_ == nullptr) {
        failure_ = "cannot connect to " + server_.display();
    }
}

Session::~Session()
{
    // The program goes before the connection, and the server, a member, is destroyed after both.
    endProgram();
    disconnect();
}

Program& Session::launch(Launch launch)
{
    // An empty display here means the session's own server, unlike in a plain Program, where it
    // means none.
    if (launch.display.empty()) {
        launch.display = server_.display();
    }
    endProgram();
    program_ = Program(launch);
    // The new program's record starts from zero, so the count it is compared with must too.
    keysSent_ = 0;
    resizedSinceLastKey_ = false;
    return program_;
}

bool Session::waitForWindow(const char* instance, double timeoutSeconds, std::string& why)
{
    window_ = kNoWindow;
    if (!program_.failure().empty()) {
        why = "the program could not be started: " + program_.failure();
        return false;
    }
    // A program that has ended will show no window: look for one a little at a time, and stop looking then.
    Ending ending;
    // Time is counted in slices rather than measured: a timeout of 0.25 s allows three looks, at
    // 0, 0.1 and 0.2. A timeout of 0 allows none.
    for (double waited = 0; window_ == kNoWindow && !ending.ended && waited < timeoutSeconds; waited += kWindowPoll) {
        window_ = findWindow(x_, instance, kWindowPoll);
        if (window_ == kNoWindow) {
            ending = program_.waitForEnd(0);
        }
    }
    if (window_ != kNoWindow) {
        focusWindow(x_, window_);
        return true;
    }
    std::ostringstream text;
    if (ending.ended) {
        text << "the program ended before it showed a window, "
             << (ending.exited ? "with status " + std::to_string(ending.status)
                               : "by signal " + std::to_string(ending.signal));
    } else {
        text << "no window appeared in " << timeoutSeconds << " s";
    }
    text << "; the program wrote: \"" << program_.stderrText() << '"';
    why = text.str();
    return false;
}

bool Session::start(const Launch& launch, const char* instance, double timeoutSeconds, std::string& why)
{
    this->launch(launch);
    if (!waitForWindow(instance, timeoutSeconds, why)) {
        return false;
    }
    // The full timeout applies again to the first frame, so a start can take about twice as long.
    // Without a recorder, the window's appearance is enough.
    if (program_.recorded() && !waitUntilCaughtUp(timeoutSeconds)) {
        why = "the window never showed a frame; the program wrote: \"" + program_.stderrText() + '"';
        return false;
    }
    return true;
}

void Session::press(KeySym key, int times)
{
    keysSent_ += pressKey(x_, key, times);
    // Any key sent after a resize marks it as seen, so the wait need not add one.
    resizedSinceLastKey_ = false;
}

void Session::type(const std::string& text)
{
    keysSent_ += typeText(x_, text);
    resizedSinceLastKey_ = false;
}

void Session::resize(int width, int height)
{
    resizeWindow(x_, window_, width, height);
    resizedSinceLastKey_ = true;
}

void Session::take(const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        // A step with key 0 is a resize.
        if (step.key != 0) {
            press(step.key, step.count);
        } else {
            resize(step.width, step.height);
        }
    }
}

bool Session::waitUntilCaughtUp(double timeoutSeconds)
{
    if (resizedSinceLastKey_) {
        // The program hears of a resize as an event the session cannot count; a key after it, which the toolkit
        // reads after that event and hands to no callback, marks the point by which the program has seen it.
        press(XK_Shift_L);
    }
    // Asks for at least one frame, so that with no keys sent it still waits for the first picture.
    return program_.waitUntilCaughtUp(keysSent_, 1, timeoutSeconds);
}

Image Session::capture() const { return ::capture(x_, window_); }

Image Session::drive(const std::vector<Step>& steps, double timeoutSeconds)
{
    take(steps);
    // An empty picture means that the program did not catch up in time, ended, or is not recorded.
    return waitUntilCaughtUp(timeoutSeconds) ? capture() : Image{};
}

void Session::endProgram()
{
    program_.stop();
    window_ = kNoWindow;
}

void Session::disconnect()
{
    if (x_ != nullptr) {
        XCloseDisplay(x_);
        x_ = nullptr;
    }
}
