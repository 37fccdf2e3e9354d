#include "probes.h"
#include "program_fixture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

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

int pressesInHalfStorm()
{
    int presses = 0;
    for (const Burst& b : kHalfStorm) {
        presses += static_cast<int>(std::strlen(b.keys)) * b.repeats;
    }
    return presses;
}

void send(Display* x, const Burst& burst)
{
    if (std::strlen(burst.keys) == 1) {
        pressKey(x, static_cast<KeySym>(burst.keys[0]), burst.repeats);
        return;
    }
    for (int i = 0; i < burst.repeats; ++i) {
        typeText(x, burst.keys);
    }
}

// Keys the toolkit sends to a special-key callback, which the program does not install; Caps Lock twice leaves it off.
constexpr KeySym kSilentKeys[] = {XK_Left,  XK_Right,   XK_Up,        XK_Down,     XK_F1,      XK_F5,
                                  XK_F12,   XK_Page_Up, XK_Home,      XK_Insert,   XK_Shift_L, XK_Control_L,
                                  XK_Alt_L, XK_Super_L, XK_Caps_Lock, XK_Caps_Lock};

TEST_F(StormTest, TensOfThousandsOfPressesEndOnTheStartPictureWithoutGrowth)
{
    start({.countFrames = true});
    const int halfPresses = pressesInHalfStorm();
    long residentHalfway = 0;
    double seconds = 0;
    const long framesBefore = framesDrawn(program);
    for (int half = 0; half < 2; ++half) {
        const long framesStart = framesDrawn(program);
        const long long begin = monotonicNs();
        for (const Burst& b : kHalfStorm) {
            send(x, b);
        }
        // The start picture is also what shows before any press is taken, so wait for the frames to stop first.
        waitForFrames(framesStart + 1, 1.0);
        seconds += static_cast<double>(lastFrameNs(program) - begin) / 1e9;
        const Image after = capture(x, window);
        const Ending ending = waitForEnd(program, 0);
        ASSERT_FALSE(ending.ended) << "the program ended in the storm with status " << ending.status << ", signal "
                                   << ending.signal << ": " << stderrOf(program);
        ASSERT_TRUE(samePicture(after, startPicture))
            << "after half " << half + 1 << " of the storm; the program wrote: " << stderrOf(program);
        if (half == 0) {
            residentHalfway = residentKiB(program);
        }
    }
    const long residentAfter = residentKiB(program);
#if !ORRERY_SANITIZED
    // Not judged under AddressSanitizer, whose quarantine holds on to the driver's freed frame memory.
    EXPECT_LE(std::abs(residentAfter - residentHalfway), residentHalfway / 100)
        << "resident memory " << residentHalfway << " KiB halfway, " << residentAfter << " KiB after";
#endif

    const long frames = framesDrawn(program) - framesBefore;
    std::printf("storm: %d presses in %.2f s (%.0f presses/s), %ld frames; resident %ld KiB halfway, %ld KiB after\n",
                2 * halfPresses, seconds, 2 * halfPresses / seconds, frames, residentHalfway, residentAfter);
    RecordProperty("pressesPerSecond", std::to_string(2 * halfPresses / seconds));
    RecordProperty("residentKiBHalfway", std::to_string(residentHalfway));
    RecordProperty("residentKiBAfter", std::to_string(residentAfter));
}

TEST_F(StormTest, KeysThatReachNoCallbackDrawNoFrame)
{
    start({.countFrames = true});
    const long before = waitForFrames(1);
    for (const KeySym key : kSilentKeys) {
        pressKey(x, key, 10);
    }
    // The pointer reaches no callback either.
    XTestFakeMotionEvent(x, DefaultScreen(x), 500, 350, CurrentTime);
    for (const unsigned int button : {1u, 2u, 3u, 4u, 5u}) {
        XTestFakeButtonEvent(x, button, True, CurrentTime);
        XTestFakeButtonEvent(x, button, False, CurrentTime);
    }
    XSync(x, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(framesDrawn(program), before) << "frames drawn for keys that reach no callback";

    // A character key after them is still answered with exactly one frame.
    typeText(x, "x");
    EXPECT_EQ(waitForFrames(before + 1), before + 1);
}

TEST_F(StormTest, EachCharacterKeyDrawsOneFrameAndABurstIsCoalesced)
{
    start({.countFrames = true});
    long frames = waitForFrames(1);
    for (const char c : std::string("x1 .dDqY")) {
        typeText(x, std::string(1, c));
        EXPECT_EQ(waitForFrames(frames + 1), frames + 1) << "frames for key '" << c << "'";
        frames = framesDrawn(program);
    }
    constexpr int kBurst = 500;
    pressKey(x, XK_x, kBurst);
    const long burstFrames = waitForFrames(frames + 1) - frames;
    EXPECT_GE(burstFrames, 1);
    EXPECT_LE(burstFrames, kBurst);
    std::printf("a burst of %d presses of x drew %ld frames\n", kBurst, burstFrames);
    RecordProperty("framesForABurstOf500", std::to_string(burstFrames));
}

TEST_F(StormTest, ABurstEndsOnThePictureOfItsFinalState)
{
    const std::string keys = "dddddddyyyAwwDY";
    start({.countFrames = true});
    const long framesBefore = framesDrawn(program);
    typeText(x, keys);
    waitForFrames(framesBefore + 1, 0.5);
    const Image burst = capture(x, window);
    stop();

    // The same keys one at a time, each answered before the next is typed.
    start();
    Image previous = startPicture;
    for (const char c : keys) {
        typeText(x, std::string(1, c));
        previous = waitForChange(x, window, previous, kPictureTimeout);
    }
    EXPECT_TRUE(samePicture(burst, previous));
}

}  // namespace
