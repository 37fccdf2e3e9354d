#pragma once

#include "x_server.h"

// A private X server with the toolkit started on it, for a process that opens the program's window itself: the
// constructor starts both (check started()); the destructor has the toolkit let go of the display first, since
// losing the server under it would end the process.
class ToolkitServer {
public:
    explicit ToolkitServer(int width = kScreenWidth, int height = kScreenHeight);
    ~ToolkitServer();
    ToolkitServer(const ToolkitServer&) = delete;
    ToolkitServer& operator=(const ToolkitServer&) = delete;
    ToolkitServer(ToolkitServer&&) = delete;
    ToolkitServer& operator=(ToolkitServer&&) = delete;

    bool started() const { return server_.started(); }
    const std::string& failure() const { return server_.failure(); }

private:
    XServer server_;
};
