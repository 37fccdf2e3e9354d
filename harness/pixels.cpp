/*
 * Holds pictures as packed RGB bytes, measures them and moves them to and from PNG files through
 * libpng. Comparison and run counting go through the same pixel indexing, which does no bounds
 * checking, so each first makes sure that its coordinates lie inside the picture. The PNG
 * functions report failure through their result and throw nothing of their own.
 */
#include "pixels.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::string describe(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

bool Image::contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

Rgb Image::at(int x, int y) const
{
    // Three bytes a pixel, row after row: in a picture 4 wide, (1, 2) starts at (2 * 4 + 1) * 3 =
    // 27. The caller must keep (x, y) inside, as contains() tells.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

namespace {

// How far apart two colours are, on their most different channel.
int apart(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Dims the pixel, or marks it red.
void mark(Image& image, int x, int y, bool beyond)
{
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
    for (std::size_t c = 0; c < 3; ++c) {
        image.rgb[i + c] = static_cast<std::uint8_t>(beyond ? (c == 0 ? 255 : 0) : image.rgb[i + c] / 4);
    }
}

}  // namespace

PictureDifference comparePictures(const Image& seen, const Image& expected, int perChannel, Image* marked)
{
    PictureDifference difference;
    if (seen.width != expected.width || seen.height != expected.height) {
        // Pictures of different sizes are not compared at all: the counts stay 0 and marked is
        // left untouched, so sameSize has to be looked at first.
        difference.sameSize = false;
        return difference;
    }
    if (marked != nullptr) {
        *marked = expected;
    }
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            const int d = apart(seen.at(x, y), expected.at(x, y));
            // Strictly greater, so of several equally bad pixels the first in row order is
            // reported. The count so far is carried over into the new value.
            if (d > difference.worst) {
                difference = {true, difference.beyond, d, x, y};
            }
            difference.beyond += d > perChannel ? 1 : 0;
            if (marked != nullptr) {
                mark(*marked, x, y, d > perChannel);
            }
        }
    }
    return difference;
}

// Counts the starting pixel, then walks away from it both ways until a pixel is unlit or outside.
// With columns 3 to 7 of a row lit and x = 5, that is 1 + 2 + 2 = 5. dx and dy must not both be 0,
// or the walk would never leave a lit pixel.
int litRun(const Image& image, int x, int y, int dx, int dy, int threshold)
{
    const auto lit = [&](int px, int py) {
        if (!image.contains(px, py)) {
            return false;
        }
        const Rgb c = image.at(px, py);
        return c.r > threshold || c.g > threshold || c.b > threshold;
    };
    // An unlit start leaves run at 0, which also keeps both walks from starting.
    int run = lit(x, y) ? 1 : 0;
    for (const int sign : {-1, 1}) {
        for (int i = 1; run > 0 && lit(x + sign * i * dx, y + sign * i * dy); ++i) {
            ++run;
        }
    }
    return run;
}

bool readPng(const std::string& path, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    // Set between the two read calls: libpng then converts whatever the file holds to three bytes
    // a pixel, and PNG_IMAGE_SIZE counts by it.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    const bool read = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return read;
}

bool readPngArgb(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    png.format = PNG_FORMAT_ARGB;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
    const bool read = png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) != 0;
    png_image_free(&png);
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    pixels.clear();
    // After a failed read the loop adds nothing, so pixels is empty although width and height are
    // already set.
    for (std::size_t i = 0; read && i + 3 < bytes.size(); i += 4) {
        // The bytes lie in the order A, R, G, B, and shifting gives the same value on any byte
        // order: 128, 16, 32, 48 becomes 0x80102030.
        pixels.push_back(std::uint32_t{bytes[i]} << 24 | std::uint32_t{bytes[i + 1]} << 16 |
                         std::uint32_t{bytes[i + 2]} << 8 | std::uint32_t{bytes[i + 3]});
    }
    return read;
}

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
    // libpng reports an error by jumping back here with a value other than 0; the block is then
    // skipped, written stays false, and the cleanup below still runs.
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
    png_destroy_write_struct(&png, &info);
    // fclose comes first so that the stream is closed on failure too, and so that an error in
    // flushing the last bytes counts as a failed write.
    return std::fclose(file) == 0 && written;  // NOLINT(cppcoreguidelines-owning-memory)
}
