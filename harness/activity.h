#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

// What a program under test has done, as the recorder preloaded into it writes it into memory that it shares with
// the harness: the key presses it has read, the frames it has shown, and when it last went back to waiting for
// events. Each count only grows, and every field is written whole, so the harness never reads half an update.

// One frame the program showed.
struct FrameRecord {
    std::int64_t number = 0;    // 1 for the first frame
    std::int64_t keysRead = 0;  // key presses the program had read when it showed this frame
    std::int32_t width = 0;     // pixels: the viewport the frame was drawn in
    std::int32_t height = 0;    // pixels
    std::int64_t ns = 0;        // CLOCK_MONOTONIC nanoseconds when the frame had reached the X server
};

// The latest frames are kept; a reader that falls this far behind loses the oldest.
inline constexpr std::size_t kFrameRing = 1024;

struct Activity {
    std::atomic<std::int64_t> keysRead;  // KeyPress events taken from the X connection
    std::atomic<std::int64_t> frames;    // frames shown; the last of them stands in ring[(frames - 1) % kFrameRing]
    // When the program last went back to waiting, with every event read and every frame asked for drawn: the frames
    // shown then, in the high 32 bits, and the key presses read then, in the low 32 bits.
    std::atomic<std::uint64_t> lastWait;
    FrameRecord ring[kFrameRing];
};

// Both halves of Activity::lastWait.
struct Wait {
    std::int64_t frames = 0;
    std::int64_t keysRead = 0;
};
constexpr std::uint64_t packWait(std::int64_t frames, std::int64_t keysRead)
{
    return static_cast<std::uint64_t>(frames) << 32 | (static_cast<std::uint64_t>(keysRead) & 0xFFFFFFFFU);
}
constexpr Wait unpackWait(std::uint64_t packed)
{
    return {static_cast<std::int64_t>(packed >> 32), static_cast<std::int64_t>(packed & 0xFFFFFFFFU)};
}

// The variable that tells the preloaded recorder which inherited file descriptor holds the shared Activity.
inline constexpr char kActivityFdVariable[] = "ORRERY_ACTIVITY_FD";

// Now, on the clock of FrameRecord::ns, in nanoseconds.
inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
