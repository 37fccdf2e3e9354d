/*
 * Turns checks on pictures into GoogleTest results whose failure text carries the evidence. The
 * single-pixel checks test the bounds before they read a colour, and the dark check is the probe
 * check with black as the expected colour. The whole-picture checks leave the comparison to
 * comparePictures and judge its result, the sizes first and then the count of differing pixels.
 * The icon check reads its PNG and compares the packed pixels itself, channel by channel.
 */
#include "picture_assertions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

::testing::AssertionResult matchesProbe(const Image& image, const Probe& probe)
{
    // Bounds come first, so a probe off the picture fails with the picture's size in the message
    // and no pixel is read.
    if (!image.contains(probe.x, probe.y)) {
        return ::testing::AssertionFailure()
               << probe.name << ": pixel (" << probe.x << ", " << probe.y << ") lies outside the " << image.width << "x"
               << image.height << " picture";
    }
    const Rgb seen = image.at(probe.x, probe.y);
    // The limit is inclusive and all three channels must keep it: with 100 expected and a
    // tolerance of 8, 92 and 108 match but 109 does not.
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
    // One channel is enough, so pure blue counts as lit. The comparison is strict: at a threshold
    // of 24, a channel of 24 is not lit and 25 is.
    if (seen.r > threshold || seen.g > threshold || seen.b > threshold) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << name << ": pixel (" << x << ", " << y << ") expected lit (a channel above "
                                         << threshold << "), seen " << describe(seen);
}

::testing::AssertionResult isDark(const Image& image, const std::string& name, int x, int y, int threshold)
{
    // With black expected, the tolerance becomes an upper limit on the channels: a threshold of 8
    // accepts (8, 8, 8) and refuses (9, 0, 0).
    return matchesProbe(image, Probe{name, x, y, {0, 0, 0}, threshold});
}

::testing::AssertionResult samePicture(const Image& a, const Image& b)
{
    const PictureDifference difference = comparePictures(a, b);
    if (!difference.sameSize) {
        return ::testing::AssertionFailure()
               << "sizes differ: " << a.width << "x" << a.height << " and " << b.width << "x" << b.height;
    }
    if (difference.beyond == 0) {
        return ::testing::AssertionSuccess();
    }
    const int x = difference.worstX;
    const int y = difference.worstY;
    return ::testing::AssertionFailure() << difference.beyond << " pixels differ; the most, (" << x << ", " << y
                                         << "), is " << describe(a.at(x, y)) << " in one and " << describe(b.at(x, y))
                                         << " in the other";
}

::testing::AssertionResult matchesPicture(const Image& seen, const Image& expected, PictureTolerance tolerance,
                                          const std::string& diffPrefix)
{
    Image marked;
    const PictureDifference difference = comparePictures(seen, expected, tolerance.perChannel, &marked);
    // The sizes must be settled before the count and the worst pixel mean anything. Here only the
    // seen picture is written, as there is no pixel-by-pixel difference to show.
    if (!difference.sameSize) {
        writePng(diffPrefix + "-seen.png", seen);
        return ::testing::AssertionFailure()
               << "the picture is " << seen.width << "x" << seen.height << ", expected " << expected.width << "x"
               << expected.height << "; seen: " << diffPrefix << "-seen.png";
    }
    // The budget itself still passes: with a budget of 5, five stray pixels are accepted and a
    // sixth fails. Nothing is written to disk on success.
    if (difference.beyond <= tolerance.budget) {
        return ::testing::AssertionSuccess();
    }
    writePng(diffPrefix + "-seen.png", seen);
    writePng(diffPrefix + "-diff.png", marked);
    const int x = difference.worstX;
    const int y = difference.worstY;
    return ::testing::AssertionFailure() << difference.beyond << " pixels differ by more than " << tolerance.perChannel
                                         << " per channel (at most " << tolerance.budget << " may); the worst, (" << x
                                         << ", " << y << "), is " << describe(seen.at(x, y)) << " where "
                                         << describe(expected.at(x, y)) << " was expected; seen: " << diffPrefix
                                         << "-seen.png, differences: " << diffPrefix << "-diff.png";
}

::testing::AssertionResult matchesInstalledIcon(std::span<const unsigned long> pixels, int size, int tolerance)
{
    const std::string path = std::string(ORRERY_ICONS_DIR) + "/orrery-" + std::to_string(size) + ".png";
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> png;
    if (!readPngArgb(path, width, height, png)) {
        return ::testing::AssertionFailure() << "cannot read " << path;
    }
    // Equal counts let one index serve both sequences in the loop below.
    if (png.size() != pixels.size()) {
        return ::testing::AssertionFailure()
               << "the icon holds " << pixels.size() << " pixels where " << path << " has " << png.size();
    }
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < png.size(); ++i) {
        // The shifts pick alpha, red, green and blue in turn. The mask drops whatever an unsigned
        // long holds above its low 32 bits, and the casts to int let a difference go negative
        // before abs, where unsigned subtraction would wrap.
        for (const int shift : {24, 16, 8, 0}) {
            const int apart =
                std::abs(static_cast<int>((pixels[i] >> shift) & 0xFFU) - static_cast<int>((png[i] >> shift) & 0xFFU));
            // Strictly greater, so among equal differences the first pixel in row order is the one
            // reported.
            if (apart > worst) {
                worst = apart;
                worstAt = i;
            }
        }
    }
    if (worst <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    const auto side = static_cast<std::size_t>(size);
    // One stream, so that the pixels show in hexadecimal.
    std::ostringstream text;
    // The index is split back into column and row: with a side of 16, index 35 is pixel (3, 2).
    // The stream returns to decimal before the level count, which would otherwise print in
    // hexadecimal too.
    text << "icon pixel (" << worstAt % side << ", " << worstAt / side << ") is " << std::hex << pixels[worstAt]
         << " where " << path << " has " << png[worstAt] << std::dec << ", " << worst << " levels apart";
    return ::testing::AssertionFailure() << text.str();
}
