/*
 * Starts the executable under test as a child process whose stderr goes to a temporary file, then
 * waits for it, kills it or reads what it wrote. waitForEnd and stopProgram reap the child and set
 * pid to -1, so a second call of either does nothing. stderrOf needs just the path, so it still
 * answers after the child has ended.
 */
#include "program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// Every variable of this process but DISPLAY, then DISPLAY as asked.
std::vector<std::string> environmentFor(const std::string& display)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // The eight characters include the equals sign, so a variable such as DISPLAY_SIZE=2 is
        // kept.
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) {
            env.emplace_back(*e);
        }
    }
    if (!display.empty()) {
        env.push_back("DISPLAY=" + display);
    }
    return env;
}

// The pointers lead into the strings' own buffers, so strings must outlive them and stay
// unchanged. The closing null is how execve finds the end; for no strings it is the one element.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Program launchProgram(const Launch& launch)
{
    Program program;
    char path[] = "/tmp/orrery-stderr-XXXXXX";
    const int errFd = mkstemp(path);
    program.stderrPath = path;

    std::vector<std::string> args;
    if (!launch.emptyArgv) {
        args.emplace_back(ORRERY_EXECUTABLE);
        args.insert(args.end(), launch.args.begin(), launch.args.end());
    }
    // Built before the fork, so that the child has only system calls to make before execve.
    std::vector<std::string> env = environmentFor(launch.display);
    std::vector<char*> argv = pointersTo(args);
    std::vector<char*> envp = pointersTo(env);

    program.pid = fork();
    if (program.pid == 0) {
        // Has the kernel kill the child when its parent dies, so a crashed test leaves no program
        // running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(errFd, STDERR_FILENO);
        execve(ORRERY_EXECUTABLE, argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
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
        // Asked before the deadline is checked, so even a timeout of 0 notices a child that has
        // already ended.
        const pid_t done = waitpid(program.pid, &status, WNOHANG);
        if (done == program.pid) {
            ending.ended = true;
            ending.exited = WIFEXITED(status);
            // An exit with 3 gives status 3 and signal 0; a death by SIGKILL gives status -1 and
            // signal 9.
            ending.status = ending.exited ? WEXITSTATUS(status) : -1;
            ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            ending.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            program.pid = -1;
            return ending;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            stopProgram(program);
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
