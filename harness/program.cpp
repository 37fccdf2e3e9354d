#include "program.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kEndPoll = std::chrono::milliseconds(2);
constexpr auto kActivityPoll = std::chrono::milliseconds(1);
constexpr double kStopTimeout = 60.0;  // seconds for a killed program to be gone

std::string temporaryFile(const char* prefix)
{
    std::string path = std::string("/tmp/") + prefix + "-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0) {
        close(fd);
    }
    return path;
}

// Every variable of this process but DISPLAY, then DISPLAY as asked, the recorder if wanted and the launch's own.
std::vector<std::string> environmentFor(const Launch& launch, int activityFd)
{
    std::vector<std::string> env;
    std::string preload;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) == 0) {
            preload = *e + 11;
        } else if (std::strncmp(*e, "DISPLAY=", 8) != 0) {
            env.emplace_back(*e);
        }
    }
    if (!launch.display.empty()) {
        env.push_back("DISPLAY=" + launch.display);
    }
    if (activityFd >= 0) {
        preload += (preload.empty() ? "" : ":") + std::string(ORRERY_ACTIVITY_RECORDER);
        env.push_back(std::string(kActivityFdVariable) + "=" + std::to_string(activityFd));
    }
    if (!launch.preload.empty()) {
        preload += (preload.empty() ? "" : ":") + launch.preload;
    }
    if (!preload.empty()) {
        env.push_back("LD_PRELOAD=" + preload);
    }
    env.insert(env.end(), launch.environment.begin(), launch.environment.end());
    return env;
}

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

// Memory for the recorder to write into, zeroed, and the descriptor the program inherits it by; -1 on failure.
int sharedActivity(Activity*& activity)
{
    const int fd = memfd_create("orrery-activity", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, sizeof(Activity)) != 0) {
        return -1;
    }
    void* memory = mmap(nullptr, sizeof(Activity), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return -1;
    }
    activity = static_cast<Activity*>(memory);
    return fd;
}

}  // namespace

std::string programUnderTest()
{
    const char* chosen = std::getenv("ORRERY_PROGRAM");
    return chosen != nullptr && *chosen != '\0' ? chosen : ORRERY_EXECUTABLE;
}

Program::Program(const Launch& launch) : stderrPath_(temporaryFile("orrery-stderr"))
{
    const int activityFd = launch.record ? sharedActivity(activity_) : -1;
    const int errFd = open(stderrPath_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);

    // Everything the child needs is made here: between fork and exec it may only make async-signal-safe calls.
    const std::string path = launch.program.empty() ? programUnderTest() : launch.program;
    std::vector<std::string> args;
    if (!launch.emptyArgv) {
        args.emplace_back(path);
        args.insert(args.end(), launch.args.begin(), launch.args.end());
    }
    std::vector<std::string> env = environmentFor(launch, activityFd);
    std::vector<char*> argv = pointersTo(args);
    std::vector<char*> envp = pointersTo(env);

    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(errFd, STDERR_FILENO);
        if (activityFd >= 0) {
            fcntl(activityFd, F_SETFD, 0);
        }
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(errFd);
    if (activityFd >= 0) {
        close(activityFd);
    }
}

Program::~Program() { release(); }

Program::Program(Program&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      ending_(other.ending_),
      stderrPath_(std::move(other.stderrPath_)),
      activity_(std::exchange(other.activity_, nullptr))
{
    other.stderrPath_.clear();
}

Program& Program::operator=(Program&& other) noexcept
{
    if (this != &other) {
        release();
        pid_ = std::exchange(other.pid_, -1);
        ending_ = other.ending_;
        stderrPath_ = std::exchange(other.stderrPath_, {});
        activity_ = std::exchange(other.activity_, nullptr);
    }
    return *this;
}

void Program::release()
{
    stop();
    if (!stderrPath_.empty()) {
        unlink(stderrPath_.c_str());
        stderrPath_.clear();
    }
    if (activity_ != nullptr) {
        munmap(activity_, sizeof(Activity));
        activity_ = nullptr;
    }
}

Ending Program::waitForEnd(double timeoutSeconds)
{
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
            pid_ = -1;
            return ending_;
        }
        if (Clock::now() >= deadline) {
            return {};
        }
        std::this_thread::sleep_for(kEndPoll);
    }
}

void Program::stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitForEnd(kStopTimeout);
    }
}

std::string Program::stderrText() const
{
    std::ifstream file(stderrPath_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

long Program::keysRead() const { return activity_ != nullptr ? static_cast<long>(activity_->keysRead.load()) : 0; }

long Program::frames() const { return activity_ != nullptr ? static_cast<long>(activity_->frames.load()) : 0; }

std::vector<FrameRecord> Program::frameLog() const
{
    std::vector<FrameRecord> log;
    const long shown = frames();
    const long first = shown > static_cast<long>(kFrameRing) ? shown - static_cast<long>(kFrameRing) + 1 : 1;
    log.reserve(static_cast<std::size_t>(shown - first + 1));
    for (long n = first; n <= shown; ++n) {
        log.push_back(activity_->ring[static_cast<std::size_t>(n - 1) % kFrameRing]);
    }
    return log;
}

bool Program::waitUntilCaughtUp(long keys, long frames, double timeoutSeconds)
{
    if (activity_ == nullptr) {
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        const Wait wait = unpackWait(activity_->lastWait.load());
        if (wait.keysRead >= keys && wait.frames >= frames) {
            return true;
        }
        if (Clock::now() >= deadline || waitForEnd(0).ended) {
            return false;
        }
        std::this_thread::sleep_for(kActivityPoll);
    }
}
