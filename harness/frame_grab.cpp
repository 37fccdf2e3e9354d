/*
 * Copies one frame of the drawing process into memory just before it is shown. Arming stores a
 * size, the next swap through the function defined here reads the back buffer and disarms, and the
 * picture is held until the next arming.
 */
#include "frame_grab.h"

#include <GL/freeglut.h>
#include <dlfcn.h>

#include <algorithm>

namespace {

int grabWidth = 0;   // pixels; 0 when the next swap reads nothing
int grabHeight = 0;  // pixels
Image grabbed;

Image readBackBuffer(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    glReadBuffer(GL_BACK);
    // Rows come without padding, as the buffer is sized for: at GL's default alignment of 4, a
    // 5-pixel row would take 16 bytes, not 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgb.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        // GL's first row is the bottom one: with height 3, y = 0 takes row 2.
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)), row,
                    image.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
    return image;
}

}  // namespace

void grabNextFrame(int width, int height)
{
    grabWidth = width;
    grabHeight = height;
    grabbed = Image{};
}

Image grabbedFrame() { return grabbed; }

Image frameDrawnBy(void (*draw)(), int width, int height)
{
    grabNextFrame(width, height);
    draw();
    return grabbedFrame();
}

void glutSwapBuffers()
{
    static const auto next = reinterpret_cast<void (*)()>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    if (grabWidth > 0) {
        grabbed = readBackBuffer(grabWidth, grabHeight);
        // Disarms, so later swaps leave the picture alone.
        grabWidth = 0;
    }
    next();
}
