#pragma once

#include "program.h"

// What a running program uses: its memory and its CPU time. Each is -1 for a program that no longer runs (or ends
// while it is read).

// The program's resident memory now, in KiB.
long residentKiB(const Program& program);

// The most resident memory the program has had, in KiB.
long peakResidentKiB(const Program& program);

// The CPU time all the program's threads have used so far, user and system, in nanoseconds.
long long cpuNs(const Program& program);

// The same for any process of the user's, by its id (an X server the harness started, say); -1 once it has ended.
long long cpuNs(pid_t pid);
