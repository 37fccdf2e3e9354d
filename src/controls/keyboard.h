#pragma once

// The toolkit's key callback: applies the key to the scene and asks for a frame; Escape ends the program.
void keyboard(unsigned char key, int mouseX, int mouseY);
