// The harness's own X client on a real X server, with a plain window of the test's own in the program's place:
// captures at the depths a server may have and of windows the server will not read, keys the server has no key for,
// and text typed as UTF-8.
// GoogleTest first: Xlib's macros (None) break its names.
#include <gtest/gtest.h>
// Then the rest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "requirements.h"
#include "x_client.h"
#include "x_server.h"

namespace {

constexpr int kWaitMs = 10000;  // for an event the server owes the test

// The X errors the test's connection has had; any of them fails the test.
std::vector<std::string> xErrors;

int recordXError(Display* display, XErrorEvent* error)
{
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    xErrors.push_back(std::string(text) + " (request " + std::to_string(error->request_code) + ")");
    return 0;
}

// A private server of the given depth, a connection to it, and a window of the test's own on it.
class XClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        xErrors.clear();
        XSetErrorHandler(recordXError);
    }

    void TearDown() override
    {
        disconnect();
        for (const std::string& error : xErrors) {
            ADD_FAILURE() << "X error: " << error;
        }
    }

    // Starts a server of the given depth in place of any before and connects to it; false when it cannot.
    bool connect(int depth)
    {
        disconnect();
        server_ = std::make_unique<XServer>(kScreenWidth, kScreenHeight, depth);
        x_ = server_->started() ? openDisplay(server_->display()) : nullptr;
        return x_ != nullptr;
    }

    void disconnect()
    {
        if (x_ != nullptr) {
            XSync(x_, False);
            XCloseDisplay(x_);
            x_ = nullptr;
        }
        server_.reset();
    }

    // Makes a window of the given place and size and background pixel, maps it and waits until it shows.
    Window showWindow(int x, int y, int width, int height, unsigned long background)
    {
        const Window window = XCreateSimpleWindow(x_, DefaultRootWindow(x_), x, y, static_cast<unsigned int>(width),
                                                  static_cast<unsigned int>(height), 0, 0, background);
        XSelectInput(x_, window, ExposureMask | KeyPressMask);
        XMapWindow(x_, window);
        XEvent event{};
        EXPECT_TRUE(nextEvent(Expose, event)) << "the window never showed";
        return window;
    }

    // Waits for the next event of the given type, bringing the keyboard mapping up to date on the way as a client
    // should; false when none comes in time.
    bool nextEvent(int type, XEvent& event)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(x_) > 0) {
                XNextEvent(x_, &event);
                if (event.type == MappingNotify) {
                    XRefreshKeyboardMapping(&event.xmapping);
                }
                if (event.type == type) {
                    return true;
                }
            }
            pollfd connection{ConnectionNumber(x_), POLLIN, 0};
            poll(&connection, 1, 100);
        }
        return false;
    }

    // The keysyms of the next count key presses the window receives, with the modifiers held then.
    std::vector<KeySym> keysReceived(int count)
    {
        std::vector<KeySym> keys;
        XEvent event{};
        while (static_cast<int>(keys.size()) < count && nextEvent(KeyPress, event)) {
            char text[16];
            KeySym key = NoSymbol;
            XLookupString(&event.xkey, text, sizeof text, &key, nullptr);
            keys.push_back(key);
        }
        return keys;
    }

    // A window with the keyboard, for the key tests.
    void showFocusedWindow()
    {
        const Window window = showWindow(0, 0, 200, 100, 0);
        focusWindow(x_, window);
    }

    std::unique_ptr<XServer> server_;
    Display* x_ = nullptr;
};

// Connects to a new server of the given depth, or fails or skips the test as REQUIRE_OR_SKIP does.
#define CONNECT_OR_SKIP(depth) \
    REQUIRE_OR_SKIP(connect(depth), "no X server of depth " << (depth) << ": " << server_->failure())

// A pixel of a window on a server of the given depth, and the colour it stands for.
struct PixelCase {
    unsigned long pixel;
    int depth;
    Rgb rgb;
};

TEST_F(XClientTest, CapturesReadEachDepthsPixelsAsEightBitColours)
{
    // A 16-bit pixel holds 5 bits of red, 6 of green and 5 of blue; each is scaled to the full 8 bits.
    const PixelCase cases[] = {
        {0x123456, 24, {0x12, 0x34, 0x56}}, {0xFFFFFF, 24, {255, 255, 255}}, {0xF800, 16, {255, 0, 0}},
        {0x07E0, 16, {0, 255, 0}},          {0x001F, 16, {0, 0, 255}},       {0x8410, 16, {131, 129, 131}},
        {0xFFFF, 16, {255, 255, 255}},
    };
    int connectedDepth = 0;
    Window window = 0;
    for (const PixelCase& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + ", pixel " + std::to_string(c.pixel));
        if (c.depth != connectedDepth) {
            CONNECT_OR_SKIP(c.depth);
            connectedDepth = c.depth;
            window = showWindow(0, 0, 40, 30, c.pixel);
        }
        XSetWindowBackground(x_, window, c.pixel);
        XClearWindow(x_, window);
        const Image image = capture(x_, window);
        ASSERT_EQ(image.width, 40);
        ASSERT_EQ(image.height, 30);
        for (const auto& [px, py] : {std::pair{0, 0}, std::pair{39, 29}, std::pair{20, 15}}) {
            const Rgb seen = image.at(px, py);
            EXPECT_TRUE(seen.r == c.rgb.r && seen.g == c.rgb.g && seen.b == c.rgb.b)
                << "at " << px << "," << py << ": " << describe(seen) << " instead of " << describe(c.rgb);
        }
    }
}

TEST_F(XClientTest, ACaptureOfPixelsThatAreNotColoursIsEmpty)
{
    // An 8-bit server's windows hold colour-map indices.
    CONNECT_OR_SKIP(8);
    const Window window = showWindow(0, 0, 40, 30, 1);
    EXPECT_EQ(capture(x_, window).width, 0);
}

TEST_F(XClientTest, ACaptureTheServerRefusesIsEmptyAndNoError)
{
    CONNECT_OR_SKIP(24);
    struct Refused {
        const char* what;
        int x, y;
        bool mapped;
    };
    for (const Refused& r : {Refused{"past the right edge", kScreenWidth - 50, 0, true},
                             Refused{"past the bottom edge", 0, kScreenHeight - 50, true},
                             Refused{"above the top edge", 0, -20, true}, Refused{"not mapped", 0, 0, false}}) {
        SCOPED_TRACE(r.what);
        Window window = 0;
        if (r.mapped) {
            window = showWindow(r.x, r.y, 200, 100, 0x808080);
        } else {
            window = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 200, 100, 0, 0, 0);
        }
        EXPECT_EQ(capture(x_, window).width, 0);
        XSync(x_, False);
        EXPECT_TRUE(xErrors.empty()) << "the refusal reached the connection's error handler";
        xErrors.clear();
        XDestroyWindow(x_, window);
    }
}

TEST_F(XClientTest, TextIsTypedCharacterByCharacterAsUtf8WhetherOrNotTheServerHasKeysForIt)
{
    CONNECT_OR_SKIP(24);
    showFocusedWindow();
    // a; Shift and Z; é, which a US keyboard lacks; 태 (U+D0DC), which no keyboard here has; a newline, as Return.
    EXPECT_EQ(typeText(x_, "aZ\xC3\xA9\xED\x83\x9C\n"), 6);
    const std::vector<KeySym> expected = {XK_a, XK_Shift_L, XK_Z, XK_eacute, 0x100D0DC, XK_Return};
    EXPECT_EQ(keysReceived(6), expected);
    // The keys given to é and 태 stay theirs.
    EXPECT_EQ(pressKey(x_, XK_eacute, 2) + pressKey(x_, 0x100D0DC), 3);
    EXPECT_EQ(keysReceived(3), (std::vector<KeySym>{XK_eacute, XK_eacute, 0x100D0DC}));
}

TEST_F(XClientTest, TextThatCannotBeTypedSendsNothing)
{
    CONNECT_OR_SKIP(24);
    showFocusedWindow();
    // Cut short, a byte no UTF-8 has, an over-long form of '/', a surrogate, and a control character no key types.
    for (const char* text : {"ab\xC3", "ab\xFF", "ab\xC0\xAF", "ab\xED\xA0\x80", "ab\x01"}) {
        EXPECT_THROW(typeText(x_, text), std::runtime_error) << "text " << ::testing::PrintToString(text);
    }
    EXPECT_EQ(typeText(x_, "x"), 1);
    EXPECT_EQ(keysReceived(1), std::vector<KeySym>{XK_x}) << "a key of the text that could not be typed came first";
}

TEST_F(XClientTest, AKeyWithNoKeycodeLeftToGiveItIsAnErrorNotAnXError)
{
    CONNECT_OR_SKIP(24);
    int low = 0;
    int high = 0;
    XDisplayKeycodes(x_, &low, &high);
    // Characters no keyboard has, one for each keycode the server has: the spare ones run out before these do.
    std::string message;
    for (int i = 0; i <= high - low && message.empty(); ++i) {
        try {
            pressKey(x_, 0x1004E00 + static_cast<KeySym>(i));
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
    }
    EXPECT_NE(message.find("no keycode left"), std::string::npos) << "said: \"" << message << '"';
}

}  // namespace
