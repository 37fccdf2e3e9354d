// Captures the program's window to a PNG: starts a private X server and the program, types the keys, waits for
// the picture to settle and writes it out. Usage: orrery_screenshot OUT.png [KEY[:COUNT] ...]
#include "x_client.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "program.h"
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
    if (argc < 2) {
        return fail("usage: orrery_screenshot OUT.png [KEY[:COUNT] ...]   (keys by X name: d, Y, a, w, space …)");
    }
    XServer server = startXServer();
    if (server.display.empty()) {
        return fail("no X server: " + server.failure);
    }
    Display* x = openDisplay(server.display);
    Launch launch;
    launch.display = server.display;
    Program program = launchProgram(launch);
    const Window window = x != nullptr ? findWindow(x, "orrery", kTimeout) : None;
    int status = 0;
    if (window == None) {
        status = fail("the program's window did not appear: " + stderrOf(program));
    } else {
        waitForSteadyPicture(x, window, kTimeout);
        for (int i = 2; i < argc && status == 0; ++i) {
            const std::string arg = argv[i];
            const auto colon = arg.find(':');
            const std::string name = arg.substr(0, colon);
            const int count = colon == std::string::npos ? 1 : std::atoi(arg.c_str() + colon + 1);
            const KeySym key = XStringToKeysym(name.c_str());
            if (key == NoSymbol || count < 1) {
                status = fail("not a key: " + arg);
            } else {
                pressKey(x, key, count);
            }
        }
        // Give the program a moment to take the keys before waiting for its picture to settle.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Image picture = waitForSteadyPicture(x, window, kTimeout);
        if (status == 0 && (picture.width == 0 || !writePng(argv[1], picture))) {
            status = fail(std::string("could not capture the window to ") + argv[1]);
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
