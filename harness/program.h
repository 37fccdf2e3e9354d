#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// How to start the program under test.
struct Launch {
    std::string program = {};            // the executable; empty for the one built with the tests or ORRERY_PROGRAM's
    std::vector<std::string> args = {};  // after the program name
    std::string display = {};            // the DISPLAY it gets; empty to start it with no DISPLAY at all
    bool emptyArgv = false;              // start it with argv = {NULL}, without even a program name
    bool countFrames = false;            // preload the frame counter, read back with framesDrawn
    std::string preload = {};            // a further library to preload into the program, when not empty
    std::vector<std::string> environment = {};  // further NAME=value settings for the program
};

// A started program; its standard error goes to a file the test can read.
struct Program {
    pid_t pid = -1;
    std::string stderrPath;
    std::string framesPath;  // where the frame counter writes, when frames are counted
};

// How a program ended, or that it had not ended by the deadline.
struct Ending {
    bool ended = false;
    bool exited = false;  // ended through exit, with status
    int status = -1;
    int signal = 0;      // the signal that ended it, when it did not exit
    double seconds = 0;  // from the start of the wait until it ended
};

// The program under test: the one that ORRERY_PROGRAM names (another build, an installed one), or else the orrery
// executable built with the harness.
std::string programUnderTest();

// Starts the program the launch names, by default the program under test.
Program launchProgram(const Launch& launch);

// Waits up to timeoutSeconds for the program to end; one that has not ended is left running.
Ending waitForEnd(Program& program, double timeoutSeconds);

// Ends the program if it still runs.
void stopProgram(Program& program);

// What the program wrote to standard error so far.
std::string stderrOf(const Program& program);

// How many frames the program has shown so far; -1 when they are not counted.
long framesDrawn(const Program& program);

// When the program showed its last frame, as CLOCK_MONOTONIC nanoseconds; 0 before the first or when not counted.
long long lastFrameNs(const Program& program);

// Now, on the clock that lastFrameNs uses.
long long monotonicNs();

// Waits, up to timeoutSeconds, until the program has shown at least frames frames and then shows no more for
// quietSeconds; returns the count then.
long waitForFramesToSettle(const Program& program, long frames, double quietSeconds, double timeoutSeconds);

// Removes the files the program's run left behind.
void removeProgramFiles(Program& program);
