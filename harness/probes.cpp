#include "probes.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

long statusField(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) {
            return std::atol(line.c_str() + length);
        }
    }
    return -1;
}

}  // namespace

long residentKiB(const Program& program) { return statusField(program.pid(), "VmRSS:"); }

long peakResidentKiB(const Program& program) { return statusField(program.pid(), "VmHWM:"); }

long long cpuNs(const Program& program)
{
    long long total = 0;
    const std::string tasks = "/proc/" + std::to_string(program.pid()) + "/task";
    for (const auto& task :
         std::filesystem::directory_iterator(tasks, std::filesystem::directory_options::skip_permission_denied)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long onCpu = 0;
        if (schedstat >> onCpu) {
            total += onCpu;
        }
    }
    return total;
}
