#include "toolkit_server.h"

#include <GL/freeglut.h>

#include <cstdlib>

XServer startToolkit(int width, int height)
{
    XServer server = startXServer(width, height);
    if (!server.display.empty()) {
        setenv("DISPLAY", server.display.c_str(), 1);
        static char name[] = "orrery-test";
        char* argv[] = {name, nullptr};
        int argc = 1;
        glutInit(&argc, argv);
    }
    return server;
}

void stopToolkit(XServer& server)
{
    if (!server.display.empty()) {
        glutExit();
    }
    stopXServer(server);
}
