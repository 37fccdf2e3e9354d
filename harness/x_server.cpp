#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kStopTimeoutMs = 3000;  // for the server to end once asked
constexpr int kStopRepeatMs = 500;    // between requests to end

// The path of the first executable file called name in PATH's directories; empty when there is none.
std::string findOnPath(const std::string& name)
{
    const char* variable = std::getenv("PATH");
    // The C library's own search takes this path when PATH is not set.
    const std::string path = variable != nullptr ? variable : "/bin:/usr/bin";
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string dir = end > start ? path.substr(start, end - start) : ".";
        std::string candidate = dir;
        candidate += "/";
        candidate += name;
        struct stat file {};
        if (stat(candidate.c_str(), &file) == 0 && S_ISREG(file.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::string readLine(int fd, int timeoutMs)
{
    std::string line;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, timeoutMs) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1 || c == '\n') {
            break;
        }
        line += c;
    }
    return line;
}

}  // namespace

XServer::XServer(int width, int height, int depth)
{
    const std::string xvfb = findOnPath("Xvfb");
    if (xvfb.empty()) {
        failure_ = "no Xvfb on PATH (is it installed?)";
        return;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = std::string("cannot make a pipe for Xvfb: ") + std::strerror(errno);
        return;
    }
    server_ = ChildProcess({.path = xvfb,
                            .args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth),
                                     "-nolisten", "tcp", "-noreset"},
                            .environment = currentEnvironment(),
                            .inherited = fds[1]});
    close(fds[1]);
    if (!server_.failure().empty()) {
        close(fds[0]);
        failure_ = "cannot start Xvfb: " + server_.failure();
        return;
    }
    const std::string number = readLine(fds[0], kStartTimeoutMs);
    close(fds[0]);
    if (number.empty()) {
        failure_ = xvfb + " did not report a display";
        stop();
        return;
    }
    display_ = ":" + number;
}

XServer::~XServer() { stop(); }

XServer::XServer(XServer&& other) noexcept
    : server_(std::move(other.server_)), display_(std::move(other.display_)), failure_(std::move(other.failure_))
{
}

XServer& XServer::operator=(XServer&& other) noexcept
{
    if (this != &other) {
        stop();
        server_ = std::move(other.server_);
        display_ = std::move(other.display_);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

void XServer::stop()
{
    // Xvfb has been seen to miss a SIGTERM and run on, which left the test waiting for it for good: so ask again every
    // half second, and after a few seconds end it.
    for (int waited = 0; server_.pid() > 0 && waited < kStopTimeoutMs; waited += kStopRepeatMs) {
        server_.signal(SIGTERM);
        server_.waitForEnd(kStopRepeatMs / 1000.0);
    }
    server_.kill();
}

void XServer::kill() { server_.kill(); }
