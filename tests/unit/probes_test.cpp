// The probes of a program's memory and CPU time, on one that runs and on one that has ended.
#include <gtest/gtest.h>

#include "probes.h"
#include "program.h"

namespace {

TEST(Probes, ReadARunningProgram)
{
    // Runs until it is ended.
    Program shell({.program = "/bin/sh", .args = {"-c", "exec sleep 600"}, .record = false});
    ASSERT_EQ(shell.failure(), "");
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
