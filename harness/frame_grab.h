#pragma once

#include "pixels.h"

// Frames drawn in this process, read from the back buffer just before the toolkit swaps them: after a swap the back
// buffer's contents are undefined. The executable that links this stands in front of the toolkit's glutSwapBuffers.

// Has the next swap read its frame first, width x height pixels from the bottom left of the window.
void grabNextFrame(int width, int height);

// The frame the last armed swap read, rows from the top; empty when none has been read.
Image grabbedFrame();

// Draws one frame with draw, which ends by swapping it, and returns it as it was just before the swap.
Image frameDrawnBy(void (*draw)(), int width, int height);
