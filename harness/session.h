#pragma once

// Xlib's None and Bool macros clash with GoogleTest's names: a test includes GoogleTest before this.
#include <X11/Xlib.h>

#include <string>

#include "program.h"
#include "x_server.h"

// What driving the real program takes, owned together and ended together: a private X server, a connection to it,
// and the program started on it with its window.
struct Session {
    XServer server;
    Display* x = nullptr;
    Program program;
    Window window = None;
};

// Starts the session's X server and connects to it; false, with why, when either fails.
bool openSession(Session& session, std::string& why);

// Starts the program as launch says, on the session's server unless launch names another display.
void launchIn(Session& session, Launch launch);

// Waits up to timeoutSeconds for the program's window, known by its WM_CLASS instance (any top-level window, when
// instance is nullptr); false, with why, when none comes or the program ends first.
bool waitForWindow(Session& session, const char* instance, double timeoutSeconds, std::string& why);

// Ends the program, if it runs, and removes the files its run left behind.
void endProgram(Session& session);

// Ends the program, the connection and the server.
void closeSession(Session& session);
