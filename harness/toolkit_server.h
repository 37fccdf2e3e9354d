#pragma once

#include "x_server.h"

// A private X server with the toolkit started on it, for a process that opens the program's window itself.
// When the server cannot start, its display is empty and the toolkit is left alone.
XServer startToolkit(int width = kScreenWidth, int height = kScreenHeight);

// Has the toolkit let go of the display, then stops the server; losing the server first would end the process.
void stopToolkit(XServer& server);
