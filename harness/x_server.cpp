#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kStopTimeoutMs = 3000;  // for the server to end once asked
constexpr int kStopRepeatMs = 500;    // between requests to end
constexpr int kStopPollMs = 10;       // between looks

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

XServer::XServer(int width, int height)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = std::strerror(errno);
        return;
    }
    // Everything the child needs is made here: between fork and exec it may only make async-signal-safe calls.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        // The server dies with the test process, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        fcntl(fds[1], F_SETFD, 0);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        failure_ = std::strerror(errno);
        return;
    }
    pid_ = pid;
    const std::string number = readLine(fds[0], kStartTimeoutMs);
    close(fds[0]);
    if (number.empty()) {
        failure_ = "Xvfb did not report a display (is it installed?)";
        stop();
        return;
    }
    display_ = ":" + number;
}

XServer::~XServer() { stop(); }

XServer::XServer(XServer&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), display_(std::move(other.display_)), failure_(std::move(other.failure_))
{
}

XServer& XServer::operator=(XServer&& other) noexcept
{
    if (this != &other) {
        stop();
        pid_ = std::exchange(other.pid_, -1);
        display_ = std::move(other.display_);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

void XServer::stop()
{
    if (pid_ <= 0) {
        return;
    }
    // Xvfb has been seen to miss a SIGTERM and run on, which left the test waiting for it for good: so ask again every
    // half second, and after a few seconds end it.
    bool ended = false;
    for (int waited = 0; !ended && waited < kStopTimeoutMs; waited += kStopPollMs) {
        if (waited % kStopRepeatMs == 0) {
            ::kill(pid_, SIGTERM);
        }
        ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kStopPollMs));
        }
    }
    if (!ended) {
        kill();
    }
    pid_ = -1;
}

void XServer::kill()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}
