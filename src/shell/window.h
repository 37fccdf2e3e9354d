#pragma once

// The title, "태양계", as code page 949 bytes.
inline constexpr char kWindowTitle[] = "\xC5\xC2\xBE\xE7\xB0\xE8";

inline constexpr int kWindowWidth = 1000;  // pixels, as requested
inline constexpr int kWindowHeight = 700;  // pixels, as requested
inline constexpr int kWindowX = 0;         // pixels from the screen's left
inline constexpr int kWindowY = 0;         // pixels from the screen's top

// Opens the window, sets up rendering once and installs the callbacks; the toolkit must be initialised.
void openWindow();
