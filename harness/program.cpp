#include "program.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

std::string temporaryFile(const char* prefix)
{
    std::string path = std::string("/tmp/") + prefix + "-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0) {
        close(fd);
    }
    return path;
}

// Every variable of this process but DISPLAY, then DISPLAY as asked and the frame counter if wanted.
std::vector<std::string> environmentFor(const Launch& launch, const std::string& framesPath)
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
    if (launch.countFrames) {
        preload += (preload.empty() ? "" : ":") + std::string(ORRERY_FRAME_COUNTER);
        env.push_back("ORRERY_FRAME_COUNT_FILE=" + framesPath);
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

std::string programPath(const Launch& launch) { return launch.program.empty() ? programUnderTest() : launch.program; }

}  // namespace

std::string programUnderTest()
{
    const char* chosen = std::getenv("ORRERY_PROGRAM");
    return chosen != nullptr && *chosen != '\0' ? chosen : ORRERY_EXECUTABLE;
}

Program launchProgram(const Launch& launch)
{
    Program program;
    program.stderrPath = temporaryFile("orrery-stderr");
    if (launch.countFrames) {
        program.framesPath = temporaryFile("orrery-frames");
    }
    const int errFd = open(program.stderrPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);

    const std::string path = programPath(launch);
    std::vector<std::string> args;
    if (!launch.emptyArgv) {
        args.emplace_back(path);
        args.insert(args.end(), launch.args.begin(), launch.args.end());
    }
    std::vector<std::string> env = environmentFor(launch, program.framesPath);
    std::vector<char*> argv = pointersTo(args);
    std::vector<char*> envp = pointersTo(env);

    program.pid = fork();
    if (program.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(errFd, STDERR_FILENO);
        close(errFd);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(errFd);
    return program;
}

Ending waitForEnd(Program& program, double timeoutSeconds)
{
    Ending ending;
    if (program.pid <= 0) {
        return ending;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    while (true) {
        const pid_t done = waitpid(program.pid, &status, WNOHANG);
        if (done == program.pid) {
            ending.ended = true;
            ending.exited = WIFEXITED(status);
            ending.status = ending.exited ? WEXITSTATUS(status) : -1;
            ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            ending.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            program.pid = -1;
            return ending;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return ending;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void stopProgram(Program& program)
{
    if (program.pid > 0) {
        kill(program.pid, SIGKILL);
        waitpid(program.pid, nullptr, 0);
        program.pid = -1;
    }
}

std::string stderrOf(const Program& program)
{
    std::ifstream file(program.stderrPath);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

long framesDrawn(const Program& program)
{
    if (program.framesPath.empty()) {
        return -1;
    }
    std::ifstream file(program.framesPath);
    long frames = 0;
    file >> frames;
    return frames;
}

long long lastFrameNs(const Program& program)
{
    if (program.framesPath.empty()) {
        return 0;
    }
    std::ifstream file(program.framesPath);
    long frames = 0;
    long long ns = 0;
    file >> frames >> ns;
    return ns;
}

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long waitForFramesToSettle(const Program& program, long frames, double quietSeconds, double timeoutSeconds)
{
    const long long deadline = monotonicNs() + static_cast<long long>(timeoutSeconds * 1e9);
    const auto quiet = static_cast<long long>(quietSeconds * 1e9);
    long seen = framesDrawn(program);
    long long changed = monotonicNs();
    while (monotonicNs() < deadline && (seen < frames || monotonicNs() - changed < quiet)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const long now = framesDrawn(program);
        if (now != seen) {
            seen = now;
            changed = monotonicNs();
        }
    }
    return seen;
}

void removeProgramFiles(Program& program)
{
    for (std::string* path : {&program.stderrPath, &program.framesPath}) {
        if (!path->empty()) {
            unlink(path->c_str());
            path->clear();
        }
    }
}
