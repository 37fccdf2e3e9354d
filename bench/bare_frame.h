#pragma once

// The least a frame of the same picture takes: each body's final matrix loaded ready-made, its colour, its sphere,
// and the swap. What the program's own frame costs beyond this is its own doing.

// Works out every body's modelview matrix for the scene at rest; needs a current GL context.
void prepareBareFrame();

// Draws the scene at rest from the prepared matrices and swaps the buffers.
void bareFrame();
