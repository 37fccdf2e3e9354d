#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

XServer startXServer(int width, int height)
{
    XServer server;
    int fds[2];
    if (pipe(fds) != 0) {
        server.failure = std::strerror(errno);
        return server;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = fork();
    if (pid == 0) {
        // The server dies with the test process, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        server.failure = std::strerror(errno);
        return server;
    }
    const std::string number = readLine(fds[0], kStartTimeoutMs);
    close(fds[0]);
    server.pid = pid;
    if (number.empty()) {
        server.failure = "Xvfb did not report a display (is it installed?)";
        stopXServer(server);
        return server;
    }
    server.display = ":" + number;
    return server;
}

void stopXServer(XServer& server)
{
    if (server.pid > 0) {
        // Xvfb has been seen to miss a SIGTERM and run on, which left the test waiting for it for good: so ask again
        // every half second, and after a few seconds end it.
        bool ended = false;
        for (int waited = 0; !ended && waited < kStopTimeoutMs; waited += kStopPollMs) {
            if (waited % kStopRepeatMs == 0) {
                kill(server.pid, SIGTERM);
            }
            ended = waitpid(server.pid, nullptr, WNOHANG) == server.pid;
            if (!ended) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kStopPollMs));
            }
        }
        if (!ended) {
            kill(server.pid, SIGKILL);
            waitpid(server.pid, nullptr, 0);
        }
    }
    server.pid = -1;
}
