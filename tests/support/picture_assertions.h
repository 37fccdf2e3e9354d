#pragma once

// Assertions on pictures, for GoogleTest: each failure names the pixel, the colour expected and the colour seen.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "pixels.h"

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

// Whether two pictures are identical; the failure counts the differing pixels and names the first.
::testing::AssertionResult samePicture(const Image& a, const Image& b);

// Whether seen matches expected within tolerance. On a failure it writes what was seen and a picture of the
// differences (the pixels beyond perChannel in red, over a dimmed copy of the expected picture) to
// diffPrefix + "-seen.png" and diffPrefix + "-diff.png", and names them, the count, and the worst pixel.
::testing::AssertionResult matchesPicture(const Image& seen, const Image& expected, PictureTolerance tolerance,
                                          const std::string& diffPrefix);

// Whether an icon as a window carries it (size x size pixels of 0xAARRGGBB, rows from the top) is the installed PNG
// icon of that size, within tolerance on every channel, alpha included; the failure names the worst pixel.
::testing::AssertionResult matchesInstalledIcon(std::span<const unsigned long> pixels, int size, int tolerance);
