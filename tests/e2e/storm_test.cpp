#include "program_fixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>

#include "probes.h"

namespace {

using StormTest = ProgramTest;

// A run of presses of one key. Every stepping count is a multiple of 360, so every angle the key touches ends
// exactly where it began; a and w alternate, and each pair puts the camera back exactly.
struct Burst {
    const char* keys;
    int repeats;
};

constexpr Burst kHalfStorm[] = {
    {"d", 360 * 10}, {"y", 360 * 10}, {"D", 360 * 5}, {"Y", 360 * 5}, {"aw", 1000}, {"AW", 500},
};

void send(Session& session, const Burst& burst)
{
    if (std::strlen(burst.keys) == 1) {
        session.press(static_cast<KeySym>(burst.keys[0]), burst.repeats);
        return;
    }
    for (int i = 0; i < burst.repeats; ++i) {
        session.type(burst.keys);
    }
}

// Keys the toolkit sends to a special-key callback, which the program does not install; Caps Lock twice leaves it off.
constexpr KeySym kSilentKeys[] = {XK_Left,  XK_Right,   XK_Up,        XK_Down,     XK_F1,      XK_F5,
                                  XK_F12,   XK_Page_Up, XK_Home,      XK_Insert,   XK_Shift_L, XK_Control_L,
                                  XK_Alt_L, XK_Super_L, XK_Caps_Lock, XK_Caps_Lock};

TEST_F(StormTest, TensOfThousandsOfPressesEndOnTheStartPictureAndExitCleanly)
{
    start();
    long residentHalfway = 0;
    double seconds = 0;
    const long framesBefore = program().frames();
    const long keysBefore = session.keysSent();
    for (int half = 0; half < 2; ++half) {
        const long long begin = monotonicNs();
        for (const Burst& b : kHalfStorm) {
            send(session, b);
        }
        const Image after = caughtUpPicture();
        seconds += static_cast<double>(program().frameLog().back().ns - begin) / 1e9;
        ASSERT_TRUE(samePicture(after, startPicture))
            << "after half " << half + 1 << " of the storm; the program wrote: " << program().stderrText();
        if (half == 0) {
            residentHalfway = residentKiB(program());
        }
    }
    const long residentAfter = residentKiB(program());
    const long presses = session.keysSent() - keysBefore;
    const long frames = program().frames() - framesBefore;
    std::printf(
        "storm: %ld key presses in %.2f s (%.0f a second), %ld frames; resident %ld KiB halfway, %ld KiB "
        "after\n",
        presses, seconds, static_cast<double>(presses) / seconds, frames, residentHalfway, residentAfter);
    RecordProperty("pressesPerSecond", std::to_string(static_cast<double>(presses) / seconds));
    RecordProperty("residentKiBHalfway", std::to_string(residentHalfway));
    RecordProperty("residentKiBAfter", std::to_string(residentAfter));

    // Resident memory, which the driver grows and gives back as it likes, is a figure, not judged here; after the
    // storm the program still ends as it should.
    session.press(XK_Escape);
    expectExitZero(30.0, "Escape after the storm");
}

TEST_F(StormTest, KeysThatReachNoCallbackDrawNoFrame)
{
    start();
    const long before = program().frames();
    // The pointer reaches no callback either; it goes first, so that the program has read it by the last key.
    XTestFakeMotionEvent(x(), DefaultScreen(x()), 500, 350, CurrentTime);
    for (const unsigned int button : {1U, 2U, 3U, 4U, 5U}) {
        XTestFakeButtonEvent(x(), button, True, CurrentTime);
        XTestFakeButtonEvent(x(), button, False, CurrentTime);
    }
    for (const KeySym key : kSilentKeys) {
        session.press(key, 10);
    }
    caughtUpPicture();
    EXPECT_EQ(program().frames(), before) << "frames drawn for keys that reach no callback";

    // A character key after them is still answered with exactly one frame.
    session.type("x");
    caughtUpPicture();
    EXPECT_EQ(program().frames(), before + 1);
}

// How many frames a burst draws is the toolkit's matter (it draws once for all the presses it has read together);
// what the program promises is that no frame comes without a new press and that the last press is drawn.
TEST_F(StormTest, EachCharacterKeyDrawsOneFrameAndABurstNoFrameWithoutANewPress)
{
    start();
    for (const char c : std::string("x1 .dDqY")) {
        const long frames = program().frames();
        session.type(std::string(1, c));
        caughtUpPicture();
        EXPECT_EQ(program().frames(), frames + 1) << "frames for key '" << c << "'";
    }
    constexpr int kBurst = 500;
    const long framesBefore = program().frames();
    session.press(XK_x, kBurst);
    caughtUpPicture();
    // The frame before the burst, then the burst's.
    const std::vector<FrameRecord> log = program().frameLog();
    const std::vector<FrameRecord> drawn(log.end() - (program().frames() - framesBefore) - 1, log.end());
    ASSERT_GE(drawn.size(), 2U) << "no frame for the burst";
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_GT(drawn[i].keysRead, drawn[i - 1].keysRead)
            << "frame " << drawn[i].number << " came without a new press";
    }
    EXPECT_EQ(drawn.back().keysRead, session.keysSent()) << "the last frame does not follow the last press";
    std::printf("a burst of %d presses of x drew %zu frames\n", kBurst, drawn.size() - 1);
    RecordProperty("framesForABurstOf500", std::to_string(drawn.size() - 1));
}

TEST_F(StormTest, ABurstEndsOnThePictureOfItsFinalState)
{
    const std::string keys = "dddddddyyyAwwDY";
    start();
    session.type(keys);
    const Image burst = caughtUpPicture();
    stop();

    // The same keys one at a time, each drawn before the next is typed.
    start();
    Image previous;
    for (const char c : keys) {
        session.type(std::string(1, c));
        previous = caughtUpPicture();
    }
    EXPECT_TRUE(samePicture(burst, previous));
}

}  // namespace
