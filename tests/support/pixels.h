#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit colour.
struct Rgb {
    int r, g, b;
};

// A picture, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes

    Rgb at(int x, int y) const;
};

// A point of a picture and the colour expected there, within tolerance on every channel.
struct Probe {
    std::string name;
    int x, y;  // pixels from the top left
    Rgb expected;
    int tolerance;  // largest allowed difference per channel, 0 … 255
};

// Whether the picture matches the probe; the failure names the pixel, the colour expected and the colour seen.
::testing::AssertionResult matchesProbe(const Image& image, const Probe& probe);

// Whether the pixel is brighter than the background by more than threshold on some channel.
::testing::AssertionResult isLit(const Image& image, const std::string& name, int x, int y, int threshold = 24);

// Whether the pixel is background black, within threshold on every channel.
::testing::AssertionResult isDark(const Image& image, const std::string& name, int x, int y, int threshold = 8);

// How many lit pixels the unbroken run through (x, y) holds, along a row (dx = 1) or a column (dy = 1).
int litRun(const Image& image, int x, int y, int dx, int dy, int threshold = 24);

// Whether two pictures are identical; the failure counts the differing pixels and names the first.
::testing::AssertionResult samePicture(const Image& a, const Image& b);

// Writes the picture as a PNG file; false when the file cannot be written.
bool writePng(const std::string& path, const Image& image);

// Reads an 8-bit RGB or RGBA PNG file (alpha is dropped); false when it cannot.
bool readPng(const std::string& path, Image& image);

// Reads a PNG file as 0xAARRGGBB pixels from the top left, row by row; false when it cannot.
bool readPngArgb(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels);

// How far a picture may stray from the one expected: up to perChannel on every channel of every pixel, except in at
// most budget pixels, which may differ by any amount.
struct PictureTolerance {
    int perChannel = 0;  // 0 … 255
    long budget = 0;     // pixels
};

// Whether seen matches expected within tolerance. On a failure it writes what was seen and a picture of the
// differences (the pixels beyond perChannel in red, over a dimmed copy of the expected picture) to
// diffPrefix + "-seen.png" and diffPrefix + "-diff.png", and names them, the count, and the worst pixel.
::testing::AssertionResult matchesPicture(const Image& seen, const Image& expected, PictureTolerance tolerance,
                                          const std::string& diffPrefix);
