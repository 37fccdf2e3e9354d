// Captures the program's window to a PNG: starts a private X server with a screen large enough for every resize,
// and the program, takes the steps, waits for the program to draw them and writes the picture out.
//   orrery_screenshot [--with COMMAND]... [--screen] [--crop WxH+X+Y] [--without CAPABILITY]... OUT.png [STEP ...]
//       a step is a key by its X name, with :COUNT (y:15), or resize:WxH; --with starts COMMAND (a window manager,
//       a panel) on the server before the program; --screen captures the whole screen instead of the window;
//       --crop keeps W x H pixels from X, Y of the picture; --without keeps depth-test or culling off in the program
//   orrery_screenshot --renderer
//       names the GL renderer that programs on such a server draw with
#include <GL/gl.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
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

// The X errors this tool's connection has had, in its own words. Xlib's own handler would print its report and end
// the tool; the tool says what went wrong instead.
std::vector<std::string> xErrors;

int recordXError(Display* display, XErrorEvent* error)
{
    char name[128];
    XGetErrorText(display, error->error_code, name, sizeof name);
    xErrors.push_back("the X server refused a request (" + std::to_string(error->request_code) +
                      ") of the tool's: " + name);
    return 0;
}

// Starts a shell command on the display, with its output dropped; it is ended when this tool ends.
ChildProcess startHelper(const std::string& command, const std::string& display)
{
    std::vector<std::string> environment = currentEnvironment();
    setVariable(environment, "DISPLAY", display);
    return ChildProcess({.path = "/bin/sh", .args = {"sh", "-c", command}, .environment = environment});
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

// A part of a picture, in pixels from its top left.
struct Crop {
    int x = 0, y = 0, width = 0, height = 0;  // a width of 0 keeps the whole picture
};

// Reads WxH+X+Y, as X geometries are written; false when the text is not one.
bool parseCrop(const std::string& text, Crop& crop)
{
    std::istringstream in(text);
    char by = 0;
    char plus1 = 0;
    char plus2 = 0;
    return static_cast<bool>(in >> crop.width >> by >> crop.height >> plus1 >> crop.x >> plus2 >> crop.y) &&
           in.peek() == EOF && by == 'x' && plus1 == '+' && plus2 == '+' && crop.width > 0 && crop.height > 0 &&
           crop.x >= 0 && crop.y >= 0;
}

// The part of the picture the crop names; empty when it does not lie wholly inside.
Image cropped(const Image& picture, const Crop& crop)
{
    if (crop.width == 0) {
        return picture;
    }
    if (crop.x + crop.width > picture.width || crop.y + crop.height > picture.height) {
        return {};
    }
    Image part{crop.width, crop.height, {}};
    part.rgb.reserve(static_cast<std::size_t>(crop.width) * static_cast<std::size_t>(crop.height) * 3);
    for (int y = crop.y; y < crop.y + crop.height; ++y) {
        const auto row = picture.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + crop.x) * 3;
        part.rgb.insert(part.rgb.end(), row, row + static_cast<std::ptrdiff_t>(crop.width) * 3);
    }
    return part;
}

// The capabilities --without can keep off, by the names it takes.
struct Capability {
    const char* name;
    GLenum cap;
};
constexpr Capability kCapabilities[] = {{"depth-test", GL_DEPTH_TEST}, {"culling", GL_CULL_FACE}};

// Adds the GL enum of the named capability to the comma-separated list; false when the name is not one.
bool addCapability(const std::string& name, std::string& list)
{
    for (const Capability& c : kCapabilities) {
        if (name == c.name) {
            list += (list.empty() ? "" : ",") + std::to_string(c.cap);
            return true;
        }
    }
    return false;
}

struct Options {
    bool rendererOnly = false;
    std::vector<std::string> helpers;
    bool screen = false;
    std::string out;
    std::vector<Step> steps;
    Crop crop;
    std::string switchedOff;  // GL enums, comma-separated, that the program's glEnable leaves off
};

constexpr char kUsage[] =
    "usage: orrery_screenshot [--with COMMAND]... [--screen] [--crop WxH+X+Y] "
    "[--without depth-test|culling]... OUT.png [STEP ...] | --renderer";

// Reads the value of an option that takes one (--with, --crop, --without); false, with what is wrong in why, when
// the value does not do for the option.
bool parseValue(const std::string& option, const std::string& value, Options& options, std::string& why)
{
    if (option == "--with") {
        options.helpers.push_back(value);
    } else if (option == "--crop" && !parseCrop(value, options.crop)) {
        why = "not a crop (WIDTHxHEIGHT+X+Y): " + value;
        return false;
    } else if (option == "--without" && !addCapability(value, options.switchedOff)) {
        why = "not depth-test or culling: " + value;
        return false;
    }
    return true;
}

// Reads the command line; false, with what is wrong in why, when the tool does not take it.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& why)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        Step step;
        if (args[i] == "--renderer" && args.size() == 1) {
            options.rendererOnly = true;
        } else if ((args[i] == "--with" || args[i] == "--crop" || args[i] == "--without") && i + 1 < args.size()) {
            if (!parseValue(args[i], args[i + 1], options, why)) {
                return false;
            }
            ++i;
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

// The screen the steps need, in pixels: the usual one, or larger to hold the largest resize.
void screenFor(const std::vector<Step>& steps, int& width, int& height)
{
    width = kScreenWidth;
    height = kScreenHeight;
    for (const Step& step : steps) {
        if (step.key == 0) {
            width = std::max(width, step.width);
            height = std::max(height, step.height);
        }
    }
}

// Whether the renderer draws the window whole at every resize of the steps, asked on a server of the usual size;
// false, with why, when it does not or cannot be asked.
bool rendererDraws(const std::vector<Step>& steps, std::string& why)
{
    const XServer server;
    int most[2] = {};
    if (!server.started() || !largestViewportOn(server.display(), most[0], most[1])) {
        why = "cannot ask the GL renderer how large a window it draws";
        return false;
    }
    for (const Step& step : steps) {
        if (step.key == 0 && (step.width > most[0] || step.height > most[1])) {
            why = "resize:" + std::to_string(step.width) + "x" + std::to_string(step.height) +
                  " is larger than the GL renderer draws, " + std::to_string(most[0]) + "x" + std::to_string(most[1]) +
                  " pixels at most";
            return false;
        }
    }
    return true;
}

// Why the server gave no picture of the window, in the tool's words.
std::string refusal(Display* x, Window window)
{
    const Geometry g = geometryOf(x, window);
    const int screenWidth = DisplayWidth(x, DefaultScreen(x));
    const int screenHeight = DisplayHeight(x, DefaultScreen(x));
    std::string why = "the X server would not capture the window (" + std::to_string(g.width) + "x" +
                      std::to_string(g.height) + " at " + std::to_string(g.x) + "," + std::to_string(g.y) + ")";
    if (g.x < 0 || g.y < 0 || g.x + g.width > screenWidth || g.y + g.height > screenHeight) {
        why += ": it does not lie wholly on the " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight) +
               " screen";
    }
    return why;
}

// Takes the steps in the session, whose program has started, and writes the picture; the tool's status.
int takePicture(Session& session, const Options& options)
{
    session.take(options.steps);
    if (!session.waitUntilCaughtUp(kTimeout)) {
        const Ending ending = session.program().waitForEnd(0);
        return fail(std::string(ending.ended ? "the program ended"
                                             : "the program did not catch up in " +
                                                   std::to_string(static_cast<int>(kTimeout)) + " s") +
                    " after " + std::to_string(session.keysSent()) + " key presses sent, " +
                    std::to_string(session.program().keysRead()) + " read; it wrote: \"" +
                    session.program().stderrText() + '"');
    }
    Image picture = session.capture();
    if (picture.width == 0) {
        return fail(refusal(session.x(), session.window()));
    }
    if (options.screen) {
        // Let the panel and the frame catch up with the window, then take what the whole screen shows.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        picture = capture(session.x(), DefaultRootWindow(session.x()));
        if (picture.width == 0) {
            return fail("the X server would not capture the screen");
        }
    }
    if (!xErrors.empty()) {
        return fail(xErrors.front());
    }
    const Image part = cropped(picture, options.crop);
    if (part.width == 0) {
        return fail("the crop does not lie inside the " + std::to_string(picture.width) + " x " +
                    std::to_string(picture.height) + " picture");
    }
    return writePng(options.out, part) ? 0 : fail("could not write " + options.out);
}

// Starts the helpers and the program in the session, takes the steps and writes the picture; the tool's status.
int captureIn(Session& session, const Options& options)
{
    std::vector<ChildProcess> helpers;
    std::string why;
    for (const std::string& command : options.helpers) {
        helpers.push_back(startHelper(command, session.server().display()));
        if (!helpers.back().failure().empty()) {
            why = "cannot start " + command + ": " + helpers.back().failure();
            break;
        }
    }
    int status = 0;
    if (!why.empty()) {
        status = fail(why);
    } else {
        if (!helpers.empty() && !waitForWindowManager(session.x(), kTimeout)) {
            std::fprintf(stderr, "orrery_screenshot: no window manager announced itself; going on without\n");
        }
        Launch launch;
        if (!options.switchedOff.empty()) {
            launch.preload = ORRERY_GL_SWITCH_OFF;
            launch.environment = {"ORRERY_GL_OFF=" + options.switchedOff};
        }
        try {
            status = session.start(launch, "orrery", kTimeout, why) ? takePicture(session, options) : fail(why);
        } catch (const std::runtime_error& e) {
            // A key that the server has none for and no keycode left to give.
            status = fail(e.what());
        }
    }
    session.endProgram();
    // Each helper is asked to end, and made to if it does not.
    for (ChildProcess& helper : helpers) {
        helper.signal(SIGTERM);
        helper.waitForEnd(kTimeout);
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
    XSetErrorHandler(recordXError);
    int width = 0;
    int height = 0;
    screenFor(options.steps, width, height);
    if ((width > kScreenWidth || height > kScreenHeight) && !rendererDraws(options.steps, why)) {
        return fail(why);
    }
    Session session(width, height);
    return !session.ready()       ? fail(session.failure())
           : options.rendererOnly ? printRenderer(session.server().display())
                                  : captureIn(session, options);
}
