/*
 * Reads a process's memory and CPU use from its entries under /proc. The memory probes pick one
 * line of the status file, while the CPU probe adds up the threads listed under task.
 */
#include "probes.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

long statusField(pid_t pid, const char* field)
{
    if (pid <= 0) {
        return -1;
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) {
            // atol skips the blanks after the name and stops at the unit: "VmRSS:    5120 kB"
            // gives 5120.
            return std::atol(line.c_str() + length);
        }
    }
    return -1;
}

}  // namespace

long residentKiB(const Program& program) { return statusField(program.pid(), "VmRSS:"); }

long peakResidentKiB(const Program& program) { return statusField(program.pid(), "VmHWM:"); }

long long cpuNs(const Program& program) { return cpuNs(program.pid()); }

long long cpuNs(pid_t pid)
{
    if (pid <= 0) {
        return -1;
    }
    // The process, or any of its threads, may end during the walk: the walk then stops or skips, and never throws.
    std::error_code error;
    std::filesystem::directory_iterator task("/proc/" + std::to_string(pid) + "/task",
                                             std::filesystem::directory_options::skip_permission_denied, error);
    if (error) {
        return -1;
    }
    long long total = 0;
    for (; task != std::filesystem::directory_iterator(); task.increment(error)) {
        std::ifstream schedstat(task->path() / "schedstat");
        long long onCpu = 0;
        // The first number in schedstat is the thread's time on a CPU, in nanoseconds. A thread
        // that has gone by now fails the read and adds nothing.
        if (schedstat >> onCpu) {
            total += onCpu;
        }
    }
    return error ? -1 : total;
}
