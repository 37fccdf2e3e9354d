#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kStopTimeoutMs = 3000;  // for the server to end once asked
constexpr int kStopRepeatMs = 500;    // between requests to end
constexpr int kStopPollMs = 10;       // between looks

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
    // Everything the child needs is made here: between fork and exec it may only make async-signal-safe calls.
    std::vector<std::string> args = {
        "Xvfb",      "-displayfd", std::to_string(fds[1]),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth),
        "-nolisten", "tcp",        "-noreset"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The server dies with the test process, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        fcntl(fds[1], F_SETFD, 0);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execve(xvfb.c_str(), argv.data(), environ);
        _exit(127);
    }
    const int forkError = errno;
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        failure_ = std::string("cannot start a process for Xvfb: ") + std::strerror(forkError);
        return;
    }
    pid_ = pid;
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
