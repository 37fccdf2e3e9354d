// Captures the program's window to a PNG: starts a private X server and the program, takes the steps, waits for
// the picture to settle and writes it out.
//   orrery_screenshot OUT.png [STEP ...]     a step is a key by its X name, with :COUNT (y:15), or resize:WxH
//   orrery_screenshot --renderer             names the GL renderer that programs on such a server draw with
#include <cstdio>
#include <string>
#include <vector>

#include "program.h"
#include "renderer.h"
#include "steps.h"
#include "x_client.h"
#include "x_server.h"

namespace {

constexpr double kTimeout = 15.0;  // seconds

int fail(const std::string& message)
{
    std::fprintf(stderr, "orrery_screenshot: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return fail("usage: orrery_screenshot OUT.png [STEP ...] (d, y:15, resize:500x500, ...) | --renderer");
    }
    std::vector<Step> steps;
    for (std::size_t i = 1; i < args.size(); ++i) {
        Step step;
        if (!parseStep(args[i], step)) {
            return fail("not a key or a resize: " + args[i]);
        }
        steps.push_back(step);
    }
    XServer server = startXServer();
    if (server.display.empty()) {
        return fail("no X server: " + server.failure);
    }
    int status = 0;
    if (args[0] == "--renderer") {
        const std::string name = rendererOn(server.display);
        status = name.empty() ? fail("no GL context could be made") : (std::printf("%s\n", name.c_str()), 0);
        stopXServer(server);
        return status;
    }
    Display* x = openDisplay(server.display);
    Launch launch;
    launch.display = server.display;
    launch.countFrames = true;
    Program program = launchProgram(launch);
    const Window window = x != nullptr ? findWindow(x, "orrery", kTimeout) : None;
    if (window == None) {
        status = fail("the program's window did not appear: " + stderrOf(program));
    } else if (waitForSteadyPicture(x, window, kTimeout).width == 0) {
        status = fail("the window never showed the scene");
    } else {
        const Image picture = driveTo(x, window, program, steps, kTimeout);
        if (picture.width == 0 || !writePng(args[0], picture)) {
            status = fail("could not capture the window to " + args[0]);
        }
    }
    stopProgram(program);
    removeProgramFiles(program);
    if (x != nullptr) {
        XCloseDisplay(x);
    }
    stopXServer(server);
    return status;
}
