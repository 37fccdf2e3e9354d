#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "activity.h"
#include "child_process.h"

// How to start the program under test.
struct Launch {
    std::string program = {};            // the executable; empty for the one built with the tests or ORRERY_PROGRAM's
    std::vector<std::string> args = {};  // after the program name
    std::string display = {};            // the DISPLAY it gets; empty to start it with no DISPLAY at all
    bool emptyArgv = false;              // start it with argv = {NULL}, without even a program name
    bool record = true;                  // preload the activity recorder (off for programs it cannot see into)
    std::string preload = {};            // a further library to preload into the program, when not empty
    std::vector<std::string> environment = {};  // further NAME=value settings for the program
};

// The program under test: the one that ORRERY_PROGRAM names (another build, an installed one), or else the orrery
// executable built with the harness.
std::string programUnderTest();

// A started program, ended (if it still runs) by the destructor, which also removes the files its run left. Its
// standard error goes to a file in TMPDIR (or /tmp); what it does is recorded (activity.h) unless the launch said not
// to. One that could not be started says why in failure().
class Program {
public:
    Program() = default;  // no program
    explicit Program(const Launch& launch);
    ~Program();
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return process_.pid(); }  // -1 once it has ended and been waited for, or when it never started

    // Why the program could not be started; empty when it was.
    const std::string& failure() const { return failure_; }

    // Waits up to timeoutSeconds for the program to end, and says how it ended (then and on every later call); one
    // that has not ended is left running.
    Ending waitForEnd(double timeoutSeconds);

    // Ends the program if it still runs.
    void stop();

    // What the program wrote to standard error so far.
    std::string stderrText() const;

    // Whether its activity is recorded.
    bool recorded() const { return activity_ != nullptr; }

    // Key presses the program has read, and frames it has shown; 0 when not recorded.
    long keysRead() const;
    long frames() const;

    // The frames it has shown, oldest first: all of them, or the latest kFrameRing (activity.h's frameLog).
    std::vector<FrameRecord> frameLog() const;

    // Waits up to timeoutSeconds until the program has gone back to waiting for events with at least keys key
    // presses read and at least frames frames shown: it has then drawn everything those keys asked for. False at the
    // timeout, when the program has ended, or when its activity is not recorded.
    bool waitUntilCaughtUp(long keys, long frames, double timeoutSeconds);

private:
    void release();

    ChildProcess process_;
    std::string stderrPath_;
    std::string failure_;
    Activity* activity_ = nullptr;
};
