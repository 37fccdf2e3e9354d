#pragma once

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
    bool contains(int x, int y) const;  // whether (x, y) lies inside the picture
};

// A colour as text: "(r, g, b)".
std::string describe(Rgb c);

// How far a picture may stray from the one expected: up to perChannel on every channel of every pixel, except in at
// most budget pixels, which may differ by any amount.
struct PictureTolerance {
    int perChannel = 0;  // 0 … 255
    long budget = 0;     // pixels
};

// How a picture seen differs from one expected.
struct PictureDifference {
    bool sameSize = true;
    long beyond = 0;  // pixels that differ by more than the allowance on some channel
    int worst = 0;    // the largest difference on any channel of any pixel, 0 … 255
    int worstX = 0;   // where it is
    int worstY = 0;
};

// Compares the pictures pixel by pixel, allowing perChannel levels on every channel. When marked is given it
// receives the expected picture dimmed, with the pixels beyond the allowance in red.
PictureDifference comparePictures(const Image& seen, const Image& expected, int perChannel = 0,
                                  Image* marked = nullptr);

// How many lit pixels the unbroken run through (x, y) holds, along a row (dx = 1) or a column (dy = 1).
int litRun(const Image& image, int x, int y, int dx, int dy, int threshold = 24);

// Writes the picture as a PNG file; false when the file cannot be written.
bool writePng(const std::string& path, const Image& image);

// Reads an 8-bit RGB or RGBA PNG file (alpha is dropped); false when it cannot.
bool readPng(const std::string& path, Image& image);

// Reads a PNG file as 0xAARRGGBB pixels from the top left, row by row; false when it cannot.
bool readPngArgb(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels);
