/*
 * Sets DISPLAY before glutInit, which reads it to find the server; the member server_ is destroyed
 * only after the destructor's body has called glutExit.
 */
#include "toolkit_server.h"

#include <GL/freeglut.h>

#include <cstdlib>

ToolkitServer::ToolkitServer(int width, int height) : server_(width, height)
{
    if (server_.started()) {
        setenv("DISPLAY", server_.display().c_str(), 1);
        static char name[] = "orrery-test";
        char* argv[] = {name, nullptr};
        int argc = 1;
        glutInit(&argc, argv);
    }
}

ToolkitServer::~ToolkitServer()
{
    if (server_.started()) {
        glutExit();
    }
}
