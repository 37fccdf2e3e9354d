#include "picture_assertions.h"

#include <algorithm>
#include <cstdlib>

::testing::AssertionResult matchesProbe(const Image& image, const Probe& probe)
{
    if (!image.contains(probe.x, probe.y)) {
        return ::testing::AssertionFailure()
               << probe.name << ": pixel (" << probe.x << ", " << probe.y << ") lies outside the " << image.width << "x"
               << image.height << " picture";
    }
    const Rgb seen = image.at(probe.x, probe.y);
    if (std::abs(seen.r - probe.expected.r) <= probe.tolerance &&
        std::abs(seen.g - probe.expected.g) <= probe.tolerance &&
        std::abs(seen.b - probe.expected.b) <= probe.tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << probe.name << ": pixel (" << probe.x << ", " << probe.y << ") expected "
                                         << describe(probe.expected) << " within " << probe.tolerance << ", seen "
                                         << describe(seen);
}

::testing::AssertionResult isLit(const Image& image, const std::string& name, int x, int y, int threshold)
{
    if (!image.contains(x, y)) {
        return ::testing::AssertionFailure() << name << ": pixel (" << x << ", " << y << ") lies outside the picture";
    }
    const Rgb seen = image.at(x, y);
    if (seen.r > threshold || seen.g > threshold || seen.b > threshold) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << name << ": pixel (" << x << ", " << y << ") expected lit (a channel above "
                                         << threshold << "), seen " << describe(seen);
}

::testing::AssertionResult isDark(const Image& image, const std::string& name, int x, int y, int threshold)
{
    return matchesProbe(image, Probe{name, x, y, {0, 0, 0}, threshold});
}

::testing::AssertionResult samePicture(const Image& a, const Image& b)
{
    if (a.width != b.width || a.height != b.height) {
        return ::testing::AssertionFailure()
               << "sizes differ: " << a.width << "x" << a.height << " and " << b.width << "x" << b.height;
    }
    long differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = a.at(x, y);
            const Rgb q = b.at(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differing << " pixels differ; the first, (" << firstX << ", " << firstY
                                         << "), is " << describe(a.at(firstX, firstY)) << " in one and "
                                         << describe(b.at(firstX, firstY)) << " in the other";
}

::testing::AssertionResult matchesPicture(const Image& seen, const Image& expected, PictureTolerance tolerance,
                                          const std::string& diffPrefix)
{
    if (seen.width != expected.width || seen.height != expected.height) {
        writePng(diffPrefix + "-seen.png", seen);
        return ::testing::AssertionFailure()
               << "the picture is " << seen.width << "x" << seen.height << ", expected " << expected.width << "x"
               << expected.height << "; seen: " << diffPrefix << "-seen.png";
    }
    Image diff = expected;
    long beyond = 0;
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            const Rgb s = seen.at(x, y);
            const Rgb e = expected.at(x, y);
            const int apart = std::max({std::abs(s.r - e.r), std::abs(s.g - e.g), std::abs(s.b - e.b)});
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(seen.width) + static_cast<std::size_t>(x)) * 3;
            for (std::size_t c = 0; c < 3; ++c) {
                diff.rgb[i + c] = static_cast<std::uint8_t>(diff.rgb[i + c] / 4);
            }
            if (apart > tolerance.perChannel) {
                ++beyond;
                diff.rgb[i] = 255;
                diff.rgb[i + 1] = 0;
                diff.rgb[i + 2] = 0;
            }
            if (apart > worst) {
                worst = apart;
                worstX = x;
                worstY = y;
            }
        }
    }
    if (beyond <= tolerance.budget) {
        return ::testing::AssertionSuccess();
    }
    writePng(diffPrefix + "-seen.png", seen);
    writePng(diffPrefix + "-diff.png", diff);
    return ::testing::AssertionFailure() << beyond << " pixels differ by more than " << tolerance.perChannel
                                         << " per channel (at most " << tolerance.budget << " may); the worst, ("
                                         << worstX << ", " << worstY << "), is " << describe(seen.at(worstX, worstY))
                                         << " where " << describe(expected.at(worstX, worstY))
                                         << " was expected; seen: " << diffPrefix
                                         << "-seen.png, differences: " << diffPrefix << "-diff.png";
}
