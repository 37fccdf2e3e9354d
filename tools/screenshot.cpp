// Captures the program's window to a PNG: starts a private X server and the program, takes the steps, waits for
// the picture to settle and writes it out.
//   orrery_screenshot [--with COMMAND]... [--screen] OUT.png [STEP ...]
//       a step is a key by its X name, with :COUNT (y:15), or resize:WxH; --with starts COMMAND (a window manager,
//       a panel) on the server before the program; --screen captures the whole screen instead of the window
//   orrery_screenshot --renderer
//       names the GL renderer that programs on such a server draw with
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "renderer.h"
#include "session.h"
#include "steps.h"
#include "x_client.h"

namespace {

constexpr double kTimeout = 15.0;  // seconds

int fail(const std::string& message)
{
    std::fprintf(stderr, "orrery_screenshot: %s\n", message.c_str());
    return 1;
}

// Starts a shell command on the display; it is ended when this tool ends.
pid_t startHelper(const std::string& command, const std::string& display)
{
    // Everything the child needs is made here: between fork and exec it may only make async-signal-safe calls.
    std::vector<std::string> env = {"DISPLAY=" + display};
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) {
            env.emplace_back(*e);
        }
    }
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execle("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr), envp.data());
        _exit(127);
    }
    return pid;
}

// Waits until a window manager has announced itself on the root window (_NET_SUPPORTING_WM_CHECK).
bool waitForWindowManager(Display* x, double timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!propertyOf(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK").items.empty()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct Options {
    bool rendererOnly = false;
    std::vector<std::string> helpers;
    bool screen = false;
    std::string out;
    std::vector<Step> steps;
};

constexpr char kUsage[] = "usage: orrery_screenshot [--with COMMAND]... [--screen] OUT.png [STEP ...] | --renderer";

// Reads the command line; false, with what is wrong in why, when the tool does not take it.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& why)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        Step step;
        if (args[i] == "--renderer" && args.size() == 1) {
            options.rendererOnly = true;
        } else if (args[i] == "--with" && i + 1 < args.size()) {
            options.helpers.push_back(args[++i]);
        } else if (args[i] == "--screen") {
            options.screen = true;
        } else if (options.out.empty() && args[i].rfind("--", 0) != 0) {
            options.out = args[i];
        } else if (!options.out.empty() && parseStep(args[i], step)) {
            options.steps.push_back(step);
        } else {
            why = options.out.empty() ? std::string(kUsage) : "not a key or a resize: " + args[i];
            return false;
        }
    }
    why = kUsage;
    return !options.out.empty() || options.rendererOnly;
}

// Prints the name of the renderer that programs on the display draw with; the tool's status.
int printRenderer(const std::string& display)
{
    const std::string name = rendererOn(display);
    if (name.empty()) {
        return fail("no GL context could be made");
    }
    std::printf("%s\n", name.c_str());
    return 0;
}

// Starts the helpers and the program in the session, takes the steps and writes the picture; the tool's status.
int captureIn(Session& session, const Options& options)
{
    std::vector<pid_t> helpers;
    for (const std::string& command : options.helpers) {
        helpers.push_back(startHelper(command, session.server().display()));
    }
    if (!helpers.empty() && !waitForWindowManager(session.x(), kTimeout)) {
        std::fprintf(stderr, "orrery_screenshot: no window manager announced itself; going on without\n");
    }
    std::string why;
    int status = 0;
    if (!session.start({}, "orrery", kTimeout, why)) {
        status = fail(why);
    } else {
        Image picture = session.drive(options.steps, kTimeout);
        if (picture.width == 0) {
            status = fail("the program did not catch up with the steps");
        } else if (options.screen) {
            // Let the panel and the frame catch up with the window, then take what the whole screen shows.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            picture = capture(session.x(), DefaultRootWindow(session.x()));
        }
        if (status == 0 && !writePng(options.out, picture)) {
            status = fail("could not write " + options.out);
        }
    }
    session.endProgram();
    for (const pid_t helper : helpers) {
        kill(helper, SIGTERM);
        waitpid(helper, nullptr, 0);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string why;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, why)) {
        return fail(why);
    }
    Session session;
    return !session.ready()       ? fail(session.failure())
           : options.rendererOnly ? printRenderer(session.server().display())
                                  : captureIn(session, options);
}
