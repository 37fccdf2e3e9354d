#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

// What a program under test has done, as the recorder preloaded into it writes it into memory that it shares with
// the harness: the key presses it has read, the frames it has shown, and when it last went back to waiting for
// events. Each count only grows; every field is an atomic, and each frame's record is published whole, so that the
// harness never reads half an update, nor a record that a later frame is overwriting.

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

// The two processes share these atomics only if no lock stands behind them, which would live in one process alone.
static_assert(std::atomic<std::int64_t>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free &&
                  std::atomic<std::int32_t>::is_always_lock_free,
              "the activity record is shared between processes, which needs lock-free atomics");

// One place in the ring: a frame's record, with the frame's number once the record stands whole there, and 0 while
// it is being written.
struct FrameSlot {
    std::atomic<std::int64_t> number{0};
    std::atomic<std::int64_t> keysRead{0};
    std::atomic<std::int32_t> width{0};
    std::atomic<std::int32_t> height{0};
    std::atomic<std::int64_t> ns{0};
};

// The shared record; the harness constructs it in the shared memory before the program starts.
struct Activity {
    std::atomic<std::int64_t> keysRead{0};  // KeyPress events taken from the X connection
    std::atomic<std::int64_t> frames{0};    // frames shown; the last of them stands in ring[(frames - 1) % kFrameRing]
    // When the program last went back to waiting, with every event read and every frame asked for drawn: the frames
    // shown then, in the high 32 bits, and the key presses read then, in the low 32 bits.
    std::atomic<std::uint64_t> lastWait{0};
    FrameSlot ring[kFrameRing];
};

// Writes frame record.number's record into its slot, then counts the frame shown. One thread alone writes.
void publishFrame(Activity& activity, const FrameRecord& record);

// Reads frame number's record into record; false, leaving record as it was, when its slot does not hold that frame
// whole: not yet written, being written, or overwritten by a later frame.
bool readFrame(const Activity& activity, std::int64_t number, FrameRecord& record);

// The frames shown, oldest first: all of them, or the latest kFrameRing, less the oldest of those when later frames
// overwrite them while they are read.
std::vector<FrameRecord> frameLog(const Activity& activity);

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
