#include "activity.h"

#include <algorithm>

namespace {

FrameSlot& slotOf(Activity& activity, std::int64_t number)
{
    return activity.ring[static_cast<std::size_t>(number - 1) % kFrameRing];
}

const FrameSlot& slotOf(const Activity& activity, std::int64_t number)
{
    return activity.ring[static_cast<std::size_t>(number - 1) % kFrameRing];
}

}  // namespace

// A sequence lock with the frame's number as its count: the slot's number is cleared before its fields change and
// set after, so a reader that finds the same number before and after reading them has read one frame's record whole.
void publishFrame(Activity& activity, const FrameRecord& record)
{
    FrameSlot& slot = slotOf(activity, record.number);
    slot.number.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    slot.keysRead.store(record.keysRead, std::memory_order_relaxed);
    slot.width.store(record.width, std::memory_order_relaxed);
    slot.height.store(record.height, std::memory_order_relaxed);
    slot.ns.store(record.ns, std::memory_order_relaxed);
    slot.number.store(record.number, std::memory_order_release);
    activity.frames.store(record.number, std::memory_order_release);
}

bool readFrame(const Activity& activity, std::int64_t number, FrameRecord& record)
{
    if (number < 1) {
        return false;
    }
    const FrameSlot& slot = slotOf(activity, number);
    if (slot.number.load(std::memory_order_acquire) != number) {
        return false;
    }
    const FrameRecord read = {number, slot.keysRead.load(std::memory_order_relaxed),
                              slot.width.load(std::memory_order_relaxed), slot.height.load(std::memory_order_relaxed),
                              slot.ns.load(std::memory_order_relaxed)};
    // Orders the reads of the fields before the second look at the number: a field that a later write changed
    // shows there as a number cleared or changed.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (slot.number.load(std::memory_order_relaxed) != number) {
        return false;
    }
    record = read;
    return true;
}

std::vector<FrameRecord> frameLog(const Activity& activity)
{
    const std::int64_t shown = activity.frames.load(std::memory_order_acquire);
    const std::int64_t first = std::max<std::int64_t>(1, shown - static_cast<std::int64_t>(kFrameRing) + 1);
    std::vector<FrameRecord> log;
    log.reserve(static_cast<std::size_t>(shown - first + 1));
    for (std::int64_t n = first; n <= shown; ++n) {
        FrameRecord record;
        if (readFrame(activity, n, record)) {
            log.push_back(record);
        } else {
            // Overwritten by a frame after the last one counted: this frame and the ones before it are gone.
            log.clear();
        }
    }
    return log;
}
