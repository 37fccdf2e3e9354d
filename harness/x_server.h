#pragma once

#include <sys/types.h>

#include <string>

#include "child_process.h"

inline constexpr int kScreenWidth = 1920;   // pixels
inline constexpr int kScreenHeight = 1200;  // pixels

// A private X server (Xvfb) on a display number it picks itself, started by the constructor and stopped by the
// destructor. It also dies with the process that started it, however that process ends.
class XServer {
public:
    // Starts the server, the Xvfb found on PATH, with a screen of the given size in pixels and depth in bits, and waits
    // until it accepts clients; check started().
    explicit XServer(int width = kScreenWidth, int height = kScreenHeight, int depth = 24);
    ~XServer();
    XServer(XServer&& other) noexcept;
    XServer& operator=(XServer&& other) noexcept;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool started() const { return !display_.empty(); }
    const std::string& display() const { return display_; }  // such as ":12"; empty when the server did not start
    const std::string& failure() const { return failure_; }  // why it did not start
    pid_t pid() const { return server_.pid(); }

    // Stops the server and waits for it to go; one that does not end when asked is ended after a few seconds.
    void stop();

    // Ends the server at once, as a crash would.
    void kill();

private:
    ChildProcess server_;
    std::string display_;
    std::string failure_;
};
