// The probes of a program's memory and CPU time, on one that runs and on one that has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "probes.h"
#include "program.h"

namespace {

// Whether the process has become the named program: a started program is for a while still the harness's copy of
// itself, until it has run exec, whose image has memory figures of its own.
bool becomes(const Program& program, const std::string& name)
{
    for (int tries = 0; tries < 3000; ++tries) {
        std::ifstream comm("/proc/" + std::to_string(program.pid()) + "/comm");
        std::string seen;
        if (std::getline(comm, seen) && seen == name) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Probes, ReadARunningProgram)
{
    // Runs until it is ended.
    Program shell({.program = "/bin/sh", .args = {"-c", "exec sleep 600"}, .record = false});
    ASSERT_EQ(shell.failure(), "");
    ASSERT_TRUE(becomes(shell, "sleep")) << "the program did not become sleep in 30 s";
    // The resident memory first: a program still starting grows between two reads, and its peak only grows.
    const long resident = residentKiB(shell);
    EXPECT_GT(resident, 0);
    EXPECT_GE(peakResidentKiB(shell), resident);
    EXPECT_GE(cpuNs(shell), 0);
}

TEST(Probes, SayMinusOneOnceTheProgramHasEnded)
{
    Program shell({.program = "/bin/sh", .args = {"-c", "exit 0"}, .record = false});
    ASSERT_TRUE(shell.waitForEnd(30.0).ended);
    EXPECT_EQ(residentKiB(shell), -1);
    EXPECT_EQ(peakResidentKiB(shell), -1);
    long long cpu = 0;
    EXPECT_NO_THROW(cpu = cpuNs(shell)) << "the walk of the ended program's threads threw";
    EXPECT_EQ(cpu, -1);
}

}  // namespace
