#pragma once

#include <sys/types.h>

#include <string>

// A private X server (Xvfb) that one test process starts and stops.
struct XServer {
    pid_t pid = -1;
    std::string display;  // such as ":12"; empty when the server could not start
    std::string failure;  // why it could not start
};

inline constexpr int kScreenWidth = 1920;   // pixels
inline constexpr int kScreenHeight = 1200;  // pixels

// Starts Xvfb, with a screen of the given size in pixels, on a display number it picks itself and waits until it
// accepts clients.
XServer startXServer(int width = kScreenWidth, int height = kScreenHeight);

// Stops the server and waits for it to go; one that does not end when asked is ended after a few seconds.
void stopXServer(XServer& server);
