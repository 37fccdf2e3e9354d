/*
 * Starts a process with fork and execve, polls for its end, and edits the NAME=value lists that
 * serve as its environment. The constructor leaves either a process id or a failure text. A pid_
 * above 0 means a child that has not been reaped, and signal, waitForEnd and kill all go by it.
 * waitForEnd does the reaping: it stores the ending and resets pid_ to -1. The destructor and move
 * assignment both end the held child through kill.
 */
#include "child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kEndPoll = std::chrono::milliseconds(2);
constexpr double kKilledTimeout = 60.0;  // seconds for a killed process to be gone

// The pointers lead into the strings themselves, so the strings must outlive the result and stay
// unchanged. The closing null is what execve stops at; an empty list gives just that null.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        environment.emplace_back(*e);
    }
    return environment;
}

void setVariable(std::vector<std::string>& environment, const std::string& name, const std::string& value)
{
    // The = is part of the match, so setting PATH leaves PATH_EXTRA=1 alone.
    const std::string prefix = name + "=";
    std::erase_if(environment, [&](const std::string& e) { return e.starts_with(prefix); });
    environment.push_back(prefix + value);
}

std::string valueOf(const std::vector<std::string>& environment, const std::string& name)
{
    const std::string prefix = name + "=";
    for (const std::string& e : environment) {
        if (e.starts_with(prefix)) {
            return e.substr(prefix.size());
        }
    }
    return {};
}

ChildProcess::ChildProcess(const ChildStart& start)
{
    // Between fork and exec the child may only make async-signal-safe calls: its arrays are made here.
    std::vector<std::string> args = start.args;
    std::vector<std::string> environment = start.environment;
    const std::vector<char*> argv = pointersTo(args);
    const std::vector<char*> envp = pointersTo(environment);
    const pid_t pid = fork();
    if (pid == 0) {
        // The child dies with the process that started it, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(start.output >= 0 ? start.output : devNull, STDOUT_FILENO);
        dup2(start.errors >= 0 ? start.errors : devNull, STDERR_FILENO);
        if (start.inherited >= 0) {
            // Clears close-on-exec in the child's own table only; the parent's descriptor keeps
            // its flag.
            fcntl(start.inherited, F_SETFD, 0);
        }
        execve(start.path.c_str(), argv.data(), envp.data());
        // Reached only when execve fails: that shows as exit status 127, not in failure(). _exit
        // skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    if (pid < 0) {
        failure_ = std::string("cannot start a process: ") + std::strerror(errno);
    } else {
        pid_ = pid;
    }
}

ChildProcess::~ChildProcess() { kill(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), ending_(other.ending_), failure_(std::move(other.failure_))
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        kill();
        pid_ = std::exchange(other.pid_, -1);
        ending_ = other.ending_;
        failure_ = std::exchange(other.failure_, {});
    }
    return *this;
}

Ending ChildProcess::waitForEnd(double timeoutSeconds)
{
    // Besides giving the stored ending, this keeps -1 from reaching waitpid, where it means any
    // child.
    if (pid_ <= 0) {
        return ending_;
    }
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    while (true) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ending_.ended = true;
            ending_.exited = WIFEXITED(status);
            ending_.status = ending_.exited ? WEXITSTATUS(status) : -1;
            ending_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            ending_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            // A reaped id may be given to another process, so it must not be signalled again.
            pid_ = -1;
            return ending_;
        }
        // Checked after waitpid, so a timeout of 0 still polls once.
        if (Clock::now() >= deadline) {
            return {};
        }
        std::this_thread::sleep_for(kEndPoll);
    }
}

void ChildProcess::signal(int number) const
{
    if (pid_ > 0) {
        ::kill(pid_, number);
    }
}

void ChildProcess::kill()
{
    signal(SIGKILL);
    waitForEnd(kKilledTimeout);
}
