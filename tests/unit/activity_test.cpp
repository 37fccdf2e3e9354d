// The frame ring of the record that the program writes and the harness reads: what a reader gets of it, while it is
// written too, and once the writer has gone round it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "activity.h"

namespace {

// The record of frame n, each field made from n, so that a record made of two frames' fields shows.
FrameRecord recordOf(std::int64_t n)
{
    return {n, 3 * n, static_cast<std::int32_t>(n % 4099), static_cast<std::int32_t>(n % 8191), 1000003 * n};
}

void expectWhole(const FrameRecord& r)
{
    const FrameRecord expected = recordOf(r.number);
    EXPECT_TRUE(r.keysRead == expected.keysRead && r.width == expected.width && r.height == expected.height &&
                r.ns == expected.ns)
        << "frame " << r.number << " read as keys " << r.keysRead << ", " << r.width << "x" << r.height << ", ns "
        << r.ns;
}

std::vector<std::int64_t> numbersOf(const std::vector<FrameRecord>& log)
{
    std::vector<std::int64_t> numbers;
    numbers.reserve(log.size());
    for (const FrameRecord& r : log) {
        numbers.push_back(r.number);
    }
    return numbers;
}

std::vector<std::int64_t> range(std::int64_t first, std::int64_t last)
{
    std::vector<std::int64_t> numbers;
    for (std::int64_t n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

TEST(ActivityRing, TheLogHoldsEveryFrameUntilTheRingIsFullThenTheLatest)
{
    struct Case {
        std::int64_t shown;
        std::int64_t firstKept;
    };
    const auto ring = static_cast<std::int64_t>(kFrameRing);
    for (const Case c :
         {Case{0, 1}, Case{1, 1}, Case{3, 1}, Case{ring, 1}, Case{ring + 1, 2}, Case{2 * ring + 5, ring + 6}}) {
        const auto activity = std::make_unique<Activity>();
        for (std::int64_t n = 1; n <= c.shown; ++n) {
            publishFrame(*activity, recordOf(n));
        }
        const std::vector<FrameRecord> log = frameLog(*activity);
        EXPECT_EQ(numbersOf(log), range(c.firstKept, c.shown)) << "after " << c.shown << " frames";
        for (const FrameRecord& r : log) {
            expectWhole(r);
        }
    }
}

TEST(ActivityRing, AFrameIsReadOnlyWhileItsSlotHoldsIt)
{
    const auto activity = std::make_unique<Activity>();
    FrameRecord r;
    EXPECT_FALSE(readFrame(*activity, 1, r)) << "a frame not yet shown";
    EXPECT_FALSE(readFrame(*activity, 0, r));
    const auto ring = static_cast<std::int64_t>(kFrameRing);
    for (std::int64_t n = 1; n <= ring + 1; ++n) {
        publishFrame(*activity, recordOf(n));
    }
    EXPECT_FALSE(readFrame(*activity, 1, r)) << "frame 1, whose slot frame " << ring + 1 << " took";
    ASSERT_TRUE(readFrame(*activity, 2, r));
    EXPECT_EQ(r.number, 2);
    expectWhole(r);
    ASSERT_TRUE(readFrame(*activity, ring + 1, r));
    expectWhole(r);
}

// One thread writes frames as fast as it can, round the ring many times, while another reads the whole log over and
// over: every record read is one frame's, whole, and every log a run of frames up to one the writer had counted.
TEST(ActivityRing, AReaderNeverTakesARecordThatIsBeingOverwritten)
{
    constexpr std::int64_t kFrames = 3000000;
    const auto activity = std::make_unique<Activity>();
    std::atomic<bool> readerReady = false;
    std::thread writer([&] {
        while (!readerReady.load()) {
            std::this_thread::yield();
        }
        for (std::int64_t n = 1; n <= kFrames; ++n) {
            publishFrame(*activity, recordOf(n));
        }
    });
    long logs = 0;
    long shortLogs = 0;
    long failures = 0;
    readerReady = true;
    while (activity->frames.load() < kFrames && failures < 10) {
        const std::int64_t before = activity->frames.load();
        const std::vector<FrameRecord> log = frameLog(*activity);
        const std::int64_t after = activity->frames.load();
        ++logs;
        if (before > static_cast<std::int64_t>(kFrameRing) && log.size() < kFrameRing) {
            ++shortLogs;
        }
        for (std::size_t i = 0; i < log.size(); ++i) {
            const FrameRecord& r = log[i];
            const FrameRecord expected = recordOf(r.number);
            const bool whole = r.keysRead == expected.keysRead && r.width == expected.width &&
                               r.height == expected.height && r.ns == expected.ns;
            const bool inOrder = i == 0 || r.number == log[i - 1].number + 1;
            if (!whole || !inOrder || r.number > after ||
                r.number < before - static_cast<std::int64_t>(kFrameRing) + 1) {
                ++failures;
                ADD_FAILURE() << "log " << logs << ", place " << i << ": frame " << r.number << " read as keys "
                              << r.keysRead << ", " << r.width << "x" << r.height << ", ns " << r.ns
                              << (inOrder ? "" : ", out of order") << "; the writer stood between " << before << " and "
                              << after;
                break;
            }
        }
    }
    writer.join();
    std::printf("%ld logs read while the writer went round the ring; %ld of them lost frames it overwrote\n", logs,
                shortLogs);
}

}  // namespace
