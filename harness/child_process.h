#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// How a child process ended, or that it had not ended by the deadline.
struct Ending {
    bool ended = false;
    bool exited = false;  // ended through exit, with status
    int status = -1;
    int signal = 0;      // the signal that ended it, when it did not exit
    double seconds = 0;  // from the start of the wait until it ended
};

// What a child process is started with: everything it needs, made before it is started.
struct ChildStart {
    std::string path = {};                      // the executable
    std::vector<std::string> args = {};         // its whole argument vector, its name first; may be empty
    std::vector<std::string> environment = {};  // NAME=value, every setting it gets
    int output = -1;                            // its standard output: a descriptor of this process's, or -1 for none
    int errors = -1;                            // its standard error, likewise
    int inherited = -1;                         // a descriptor it keeps, at the same number, or -1
};

// This process's environment, NAME=value each.
std::vector<std::string> currentEnvironment();

// Sets name to value in environment, in place of any setting of it already there.
void setVariable(std::vector<std::string>& environment, const std::string& name, const std::string& value);

// The value of name in environment; empty when it is not set.
std::string valueOf(const std::vector<std::string>& environment, const std::string& name);

// A child process, started by the constructor with its standard input on /dev/null. It dies with this process,
// however this one ends, and the destructor ends it and waits for it if it still runs. It may be moved, not copied.
class ChildProcess {
public:
    ChildProcess() = default;  // no process
    explicit ChildProcess(const ChildStart& start);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }  // -1 once it has ended and been waited for, or when it never started

    // Why the process could not be started; empty when it was.
    const std::string& failure() const { return failure_; }

    // Waits up to timeoutSeconds for the process to end, and says how it ended (then and on every later call); one
    // that has not ended is left running.
    Ending waitForEnd(double timeoutSeconds);

    // Sends the process a signal, if it still runs.
    void signal(int number) const;

    // Ends the process at once, if it still runs, and waits for it to go.
    void kill();

private:
    pid_t pid_ = -1;
    Ending ending_;
    std::string failure_;
};
