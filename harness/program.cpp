/*
 * Runs the program under test as a child process, with its standard error in a temporary file and,
 * when recorded, an Activity in memory shared with it. The constructor prepares the file, then the
 * shared memory, then arguments and environment; if either of the first two fails it returns early
 * with failure_ set, and release cleans up whatever exists. The shared memory reaches the child as
 * an inherited descriptor whose number travels in an environment variable. The counters are then
 * read straight from the mapping, which waitUntilCaughtUp polls.
 */
#include "program.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kActivityPoll = std::chrono::milliseconds(1);

// Makes an empty file of this process's own, named from prefix, in TMPDIR (or /tmp where it is not set) and gives its
// path; false, with why, when none can be made.
bool temporaryFile(const char* prefix, std::string& path, std::string& why)
{
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + prefix + "-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        // The directory is cut from path before path is cleared; the empty path then tells release
        // there is no file to remove.
        why = "cannot make a file in " + path.substr(0, path.rfind('/')) + ": " + std::strerror(errno);
        path.clear();
        return false;
    }
    close(fd);
    return true;
}

// Every variable of this process, each the launch sets replaced by the launch's own setting, DISPLAY as asked, and the
// recorder (if wanted) and the launch's library added to LD_PRELOAD: one setting for each name.
std::vector<std::string> environmentFor(const Launch& launch, int activityFd)
{
    std::vector<std::string> env = currentEnvironment();
    // Dropped first, so the harness's own display does not leak in: a DISPLAY in
    // launch.environment still counts, and launch.display overrides both.
    std::erase_if(env, [](const std::string& e) { return e.starts_with("DISPLAY="); });
    for (const std::string& setting : launch.environment) {
        // Splits at the first =, so A=b=c sets A to b=c; a setting without one gets an empty
        // value.
        const std::size_t equals = setting.find('=');
        setVariable(env, setting.substr(0, equals), equals == std::string::npos ? "" : setting.substr(equals + 1));
    }
    if (!launch.display.empty()) {
        setVariable(env, "DISPLAY", launch.display);
    }
    // Read after the launch's settings, so an LD_PRELOAD among them is extended, not lost: a.so
    // there and b.so in launch.preload give a.so, the recorder and b.so, joined by colons.
    std::string preload = valueOf(env, "LD_PRELOAD");
    if (activityFd >= 0) {
        preload += (preload.empty() ? "" : ":") + std::string(ORRERY_ACTIVITY_RECORDER);
        setVariable(env, kActivityFdVariable, std::to_string(activityFd));
    }
    if (!launch.preload.empty()) {
        preload += (preload.empty() ? "" : ":") + launch.preload;
    }
    if (!preload.empty()) {
        setVariable(env, "LD_PRELOAD", preload);
    }
    return env;
}

// Memory for the recorder to write into, with a fresh Activity made in it, and the descriptor the program inherits
// it by; -1, with why, on failure.
int sharedActivity(Activity*& activity, std::string& why)
{
    const int fd = memfd_create("orrery-activity", MFD_CLOEXEC);
    if (fd < 0) {
        why = std::string("cannot make memory to share with the program: ") + std::strerror(errno);
        return -1;
    }
    // A new memfd has size 0, and touching a mapping past its end raises SIGBUS, so it is sized
    // before it is mapped.
    void* memory = ftruncate(fd, sizeof(Activity)) == 0
                       ? mmap(nullptr, sizeof(Activity), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
        why = std::string("cannot map memory to share with the program: ") + std::strerror(errno);
        close(fd);
        return -1;
    }
    // The mapping owns the memory and munmap gives it back; the record only lives in it.
    activity = new (memory) Activity{};  // NOLINT(cppcoreguidelines-owning-memory)
    return fd;
}

}  // namespace

std::string programUnderTest()
{
    const char* chosen = std::getenv("ORRERY_PROGRAM");
    return chosen != nullptr && *chosen != '\0' ? chosen : ORRERY_EXECUTABLE;
}

Program::Program(const Launch& launch)
{
    if (!temporaryFile("orrery-stderr", stderrPath_, failure_)) {
        return;
    }
    const int errFd = open(stderrPath_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (errFd < 0) {
        failure_ = "cannot open " + stderrPath_ + ": " + std::strerror(errno);
        return;
    }
    const int activityFd = launch.record ? sharedActivity(activity_, failure_) : -1;
    if (launch.record && activityFd < 0) {
        close(errFd);
        return;
    }

    const std::string path = launch.program.empty() ? programUnderTest() : launch.program;
    std::vector<std::string> args;
    if (!launch.emptyArgv) {
        args.emplace_back(path);
        args.insert(args.end(), launch.args.begin(), launch.args.end());
    }
    process_ = ChildProcess({.path = path,
                             .args = args,
                             .environment = environmentFor(launch, activityFd),
                             .output = STDOUT_FILENO,
                             .errors = errFd,
                             .inherited = activityFd});
    failure_ = process_.failure();
    // A started child has its own copies by now, and the mapping outlives its descriptor, so
    // activity_ stays readable.
    close(errFd);
    if (activityFd >= 0) {
        close(activityFd);
    }
}

Program::~Program() { release(); }

Program::Program(Program&& other) noexcept
    : process_(std::move(other.process_)),
      stderrPath_(std::move(other.stderrPath_)),
      failure_(std::move(other.failure_)),
      activity_(std::exchange(other.activity_, nullptr))
{
    // A moved-from string may still hold text; a path left there would make other's destructor
    // delete this program's file.
    other.stderrPath_.clear();
}

Program& Program::operator=(Program&& other) noexcept
{
    if (this != &other) {
        release();
        process_ = std::move(other.process_);
        stderrPath_ = std::exchange(other.stderrPath_, {});
        failure_ = std::exchange(other.failure_, {});
        activity_ = std::exchange(other.activity_, nullptr);
    }
    return *this;
}

// Stops the program before taking away its file and the record. Each member is reset once
// released, so a repeated call does nothing and the object can be assigned to again.
void Program::release()
{
    stop();
    if (!stderrPath_.empty()) {
        unlink(stderrPath_.c_str());
        stderrPath_.clear();
    }
    if (activity_ != nullptr) {
        activity_->~Activity();
        munmap(activity_, sizeof(Activity));
        activity_ = nullptr;
    }
}

Ending Program::waitForEnd(double timeoutSeconds) { return process_.waitForEnd(timeoutSeconds); }

void Program::stop() { process_.kill(); }

std::string Program::stderrText() const
{
    std::ifstream file(stderrPath_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The record stays mapped until release, so the counts can still be read after the program has
// ended.
long Program::keysRead() const { return activity_ != nullptr ? static_cast<long>(activity_->keysRead.load()) : 0; }

long Program::frames() const { return activity_ != nullptr ? static_cast<long>(activity_->frames.load()) : 0; }

std::vector<FrameRecord> Program::frameLog() const
{
    return activity_ != nullptr ? ::frameLog(*activity_) : std::vector<FrameRecord>{};
}

bool Program::waitUntilCaughtUp(long keys, long frames, double timeoutSeconds)
{
    if (activity_ == nullptr) {
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        // One load gives both counts as they stood at the same wait. With keys 3 and frames 2, a
        // wait at 3 keys and 1 frame keeps polling.
        const Wait wait = unpackWait(activity_->lastWait.load());
        if (wait.keysRead >= keys && wait.frames >= frames) {
            return true;
        }
        // waitForEnd(0) polls once and reaps an ended program, whose ending stays stored for later
        // calls. The counts are tested first, so a program that caught up and then ended still
        // gives true.
        if (Clock::now() >= deadline || waitForEnd(0).ended) {
            return false;
        }
        std::this_thread::sleep_for(kActivityPoll);
    }
}
