// What a window manager sees of the window the moment the window first asks to be mapped: a window manager of the
// test's own takes the root window's SubstructureRedirect, so that the program's map request comes to it as a
// MapRequest; it reads the window then, watches for any change to what it read, and maps the window.
#include "program_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <span>

namespace {

constexpr int kIconSizes[] = {16, 32, 48, 64, 128};  // pixels, each as wide as high
constexpr long kEndPollMs = 100;                     // between looks at whether the program has ended
constexpr int kIconTolerance = 1;                    // per channel, alpha included, 0 … 255

// The properties a window manager reads when it takes a window in.
constexpr const char* kIdentity[] = {"WM_CLASS",          "WM_NAME",      "WM_ICON_NAME", "_NET_WM_NAME",
                                     "_NET_WM_ICON_NAME", "_NET_WM_ICON", "WM_PROTOCOLS"};

// What the window held at its MapRequest, and what the window manager saw after that.
struct Arrival {
    Window window = None;
    std::map<std::string, Property> properties;
    std::string wmName;      // WM_NAME decoded to UTF-8
    std::string wmIconName;  // WM_ICON_NAME decoded to UTF-8
    int mapRequests = 0;
    std::vector<std::string> changedAfterMapRequest;
};

std::string atomName(Display* x, Atom atom)
{
    char* name = XGetAtomName(x, atom);
    std::string text = name != nullptr ? name : "";
    XFree(name);
    return text;
}

// The next event, or false at the deadline or once the program has ended.
bool nextEvent(Display* x, Program& program, XEvent& event, std::chrono::steady_clock::time_point deadline)
{
    while (XPending(x) == 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || program.waitForEnd(0).ended) {
            return false;
        }
        pollfd p{ConnectionNumber(x), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<long>(left.count(), kEndPollMs)));
    }
    XNextEvent(x, &event);
    return true;
}

// Runs the window manager until the window has been mapped and settleSeconds more have passed, or the timeout, or
// the program has ended.
Arrival manageUntilMapped(Display* x, Program& program, double timeoutSeconds, double settleSeconds)
{
    Arrival arrival;
    const auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::duration<double>(timeoutSeconds);
    bool settling = false;
    XEvent event{};
    while (nextEvent(x, program, event, std::chrono::time_point_cast<std::chrono::steady_clock::duration>(deadline))) {
        if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(x)) {
            XSelectInput(x, event.xcreatewindow.window, PropertyChangeMask);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{request.x,     request.y,     request.width, request.height, request.border_width,
                                   request.above, request.detail};
            XConfigureWindow(x, request.window, static_cast<unsigned int>(request.value_mask), &changes);
        } else if (event.type == MapRequest) {
            ++arrival.mapRequests;
            if (arrival.window == None) {
                arrival.window = event.xmaprequest.window;
                for (const char* name : kIdentity) {
                    arrival.properties[name] = propertyOf(x, arrival.window, name);
                }
                arrival.wmName = textPropertyOf(x, arrival.window, XA_WM_NAME);
                arrival.wmIconName = textPropertyOf(x, arrival.window, XA_WM_ICON_NAME);
            }
            XMapWindow(x, event.xmaprequest.window);
            if (!settling) {
                settling = true;
                deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(settleSeconds);
            }
        } else if (event.type == PropertyNotify && arrival.window != None && event.xproperty.window == arrival.window) {
            const std::string name = atomName(x, event.xproperty.atom);
            if (arrival.properties.contains(name)) {
                arrival.changedAfterMapRequest.push_back(name);
            }
        }
        XFlush(x);
    }
    return arrival;
}

class IdentityTest : public ProgramTest {};

TEST_F(IdentityTest, TheWindowIsFullyItselfWhenItFirstAsksToBeMapped)
{
    Display* x = session.x();
    XSelectInput(x, DefaultRootWindow(x), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(x, False);
    Program& program = session.launch({});
    ASSERT_EQ(program.failure(), "");
    const Arrival arrival = manageUntilMapped(x, program, kWindowTimeout, 1.0);
    ASSERT_NE(arrival.window, None) << "no MapRequest came; the program wrote: " << program.stderrText();
    EXPECT_EQ(arrival.mapRequests, 1) << "the window asked to be mapped more than once";
    for (const std::string& name : arrival.changedAfterMapRequest) {
        ADD_FAILURE() << name << " changed after the MapRequest: a window manager would miss the change";
    }

    const auto& p = arrival.properties;
    EXPECT_EQ(p.at("WM_CLASS").bytes, std::string("orrery\0Orrery\0", 14));
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        EXPECT_EQ(p.at(name).type, "UTF8_STRING") << name;
        EXPECT_EQ(p.at(name).bytes, kWindowTitleUtf8) << name;
    }
    // Typed text that decodes to the title, not the toolkit's Latin-1 reading of code page 949 bytes.
    for (const char* name : {"WM_NAME", "WM_ICON_NAME"}) {
        EXPECT_TRUE(p.at(name).type == "COMPOUND_TEXT" || p.at(name).type == "UTF8_STRING")
            << name << " is " << p.at(name).type;
    }
    EXPECT_EQ(arrival.wmName, kWindowTitleUtf8);
    EXPECT_EQ(arrival.wmIconName, kWindowTitleUtf8);
    // The toolkit's event loop cannot answer a ping; a window manager would take the program for hung.
    for (const unsigned long protocol : p.at("WM_PROTOCOLS").items) {
        EXPECT_NE(atomName(x, static_cast<Atom>(protocol)), "_NET_WM_PING");
    }

    // The icon: each size in turn, as wide as high, with the pixels of the installed PNG of that size.
    const std::vector<unsigned long>& icon = p.at("_NET_WM_ICON").items;
    EXPECT_EQ(p.at("_NET_WM_ICON").type, "CARDINAL");
    std::size_t at = 0;
    for (const int size : kIconSizes) {
        SCOPED_TRACE("icon of " + std::to_string(size) + " pixels");
        ASSERT_LE(at + 2, icon.size()) << "the icon ends before this size";
        EXPECT_EQ(icon[at], static_cast<unsigned long>(size));
        EXPECT_EQ(icon[at + 1], static_cast<unsigned long>(size));
        at += 2;
        const auto pixels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
        ASSERT_LE(at + pixels, icon.size()) << "the icon ends inside this size";
        EXPECT_TRUE(matchesInstalledIcon(std::span(icon).subspan(at, pixels), size, kIconTolerance));
        at += pixels;
    }
    EXPECT_EQ(at, icon.size()) << "the icon holds more than the promised sizes";
}

}  // namespace
