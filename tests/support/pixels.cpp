/*
 * Holds pictures as packed 8-bit RGB rows, moves them to and from PNG files through libpng, and
 * judges them for GoogleTest. The pixel checks and the run counter test the bounds and then read
 * through Image::at, which does no checking of its own. The whole-picture comparisons refuse
 * unequal sizes before walking both pictures with the same coordinates. The tolerant comparison
 * also builds a marked copy as it goes, and saves it with the seen picture only on failure.
 */
#include "pixels.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::string describe(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Guards Image::at, whose index would not reveal a bad column: x equal to width lands on the first
// pixel of the next row.
bool inside(const Image& image, int x, int y) { return x >= 0 && y >= 0 && x < image.width && y < image.height; }

}  // namespace

// The caller must pass a point inside the picture. Three bytes a pixel and no padding between
// rows: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 3 = 27. The channels come back as
// ints, so callers can subtract them without wrapping.
Rgb Image::at(int x, int y) const
{
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

::testing::AssertionResult matchesProbe(const Image& image, const Probe& probe)
{
    if (!inside(image, probe.x, probe.y)) {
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
    if (!inside(image, x, y)) {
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
    // Shares the bounds check and the inclusive limit of matchesProbe. At the default thresholds,
    // a pixel whose brightest channel lies from 9 to 24 is neither dark nor lit.
    return matchesProbe(image, Probe{name, x, y, {0, 0, 0}, threshold});
}

// Counts outwards from (x, y), first against the step and then along it. If columns 3 to 6 of a
// row are lit, starting at 5 counts 5, then 4 and 3, then 6, and returns 4. The step must not be
// (0, 0): from a lit pixel the walk would never move on.
int litRun(const Image& image, int x, int y, int dx, int dy, int threshold)
{
    const auto lit = [&](int px, int py) {
        // Points outside count as unlit, which ends a run at the picture's edge.
        if (!inside(image, px, py)) {
            return false;
        }
        const Rgb c = image.at(px, py);
        return c.r > threshold || c.g > threshold || c.b > threshold;
    };
    int run = lit(x, y) ? 1 : 0;
    for (const int sign : {-1, 1}) {
        // An unlit start leaves run at 0, so neither direction is walked and the result is 0 even
        // beside lit pixels.
        for (int i = 1; run > 0 && lit(x + sign * i * dx, y + sign * i * dy); ++i) {
            ++run;
        }
    }
    return run;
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
                // The old count is tested before it grows, so the position is kept for the first
                // difference alone.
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

// When the header cannot be read, the image is left untouched. When the pixel data fails later,
// the image already has the new size, so its contents count only if the result is true.
bool readPng(const std::string& path, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer's size from it.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    const bool read = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return read;
}

// Leaves the outputs alone if the header cannot be read. If the pixel data fails, width and height
// are set but pixels ends up empty.
bool readPngArgb(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    // This format fixes the order of the bytes in memory as alpha, red, green, blue on any
    // machine, so the words are put together by shifts below.
    png.format = PNG_FORMAT_ARGB;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
    const bool read = png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) != 0;
    png_image_free(&png);
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    pixels.clear();
    for (std::size_t i = 0; read && i + 3 < bytes.size(); i += 4) {
        // Widening before the shift keeps a high alpha from overflowing a signed int. The bytes FF
        // 12 34 56 become 0xFF123456.
        pixels.push_back(std::uint32_t{bytes[i]} << 24 | std::uint32_t{bytes[i + 1]} << 16 |
                         std::uint32_t{bytes[i + 2]} << 8 | std::uint32_t{bytes[i + 3]});
    }
    return read;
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
    // Starts as the expected picture. Equal sizes, checked above, let one byte index serve it and
    // both inputs.
    Image diff = expected;
    long beyond = 0;
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            const Rgb s = seen.at(x, y);
            const Rgb e = expected.at(x, y);
            // A pixel's distance is its largest channel difference, not a sum: (10, 20, 30)
            // against (12, 15, 30) is 5 apart.
            const int apart = std::max({std::abs(s.r - e.r), std::abs(s.g - e.g), std::abs(s.b - e.b)});
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(seen.width) + static_cast<std::size_t>(x)) * 3;
            // Dimming to a quarter, 200 to 50 for instance, makes the red marks stand out. It must
            // come before the marking, or the red would be dimmed as well.
            for (std::size_t c = 0; c < 3; ++c) {
                diff.rgb[i + c] = static_cast<std::uint8_t>(diff.rgb[i + c] / 4);
            }
            if (apart > tolerance.perChannel) {
                ++beyond;
                diff.rgb[i] = 255;
                diff.rgb[i + 1] = 0;
                diff.rgb[i + 2] = 0;
            }
            // Tracked apart from the tolerance. Once any pixel is beyond a tolerance of 0 or more,
            // the worst one is beyond it too, so the failure names a real offender.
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

// Expects rgb to hold width * height * 3 bytes. A failure part way returns false but leaves the
// opened file on disk, with whatever was written to it.
bool writePng(const std::string& path, const Image& image)
{
    // libpng writes to a C stream, closed below.
    FILE* file = std::fopen(path.c_str(), "wb");  // NOLINT(cppcoreguidelines-owning-memory)
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // libpng reports an error by jumping back here with a nonzero value, which skips the block and
    // leaves written false. The cleanup below thus runs on success and failure alike.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y) {
            png_write_row(png,
                          image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3);
        }
        png_write_end(png, nullptr);
        written = true;
    }
    // Accepts the null pointers left by a failed creation, so no separate path is needed.
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the stream is closed whatever written says. Its result counts
    // because buffered bytes may reach the disk only now, and a full disk can show up here.
    return std::fclose(file) == 0 && written;  // NOLINT(cppcoreguidelines-owning-memory)
}
