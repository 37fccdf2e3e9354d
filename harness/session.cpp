#include "session.h"

#include <sstream>

#include "x_client.h"

namespace {

constexpr double kWindowPoll = 0.1;  // seconds between looks for the window

}  // namespace

bool openSession(Session& session, std::string& why)
{
    session.server = startXServer();
    if (session.server.display.empty()) {
        why = "no X server could start: " + session.server.failure;
        return false;
    }
    session.x = openDisplay(session.server.display);
    if (session.x == nullptr) {
        why = "cannot connect to " + session.server.display;
        return false;
    }
    return true;
}

void launchIn(Session& session, Launch launch)
{
    if (launch.display.empty()) {
        launch.display = session.server.display;
    }
    session.program = launchProgram(launch);
}

bool waitForWindow(Session& session, const char* instance, double timeoutSeconds, std::string& why)
{
    // A program that has ended will show no window: look for one a little at a time, and stop looking then.
    Ending ending;
    session.window = None;
    for (double waited = 0; session.window == None && !ending.ended && waited < timeoutSeconds; waited += kWindowPoll) {
        session.window = findWindow(session.x, instance, kWindowPoll);
        if (session.window == None) {
            ending = waitForEnd(session.program, 0);
        }
    }
    if (session.window != None) {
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
    text << "; the program wrote: \"" << stderrOf(session.program) << '"';
    why = text.str();
    return false;
}

void endProgram(Session& session)
{
    stopProgram(session.program);
    removeProgramFiles(session.program);
    session.window = None;
}

void closeSession(Session& session)
{
    endProgram(session);
    if (session.x != nullptr) {
        XCloseDisplay(session.x);
        session.x = nullptr;
    }
    stopXServer(session.server);
}
