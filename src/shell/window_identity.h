#pragma once

// The instance and class names by which desktops match the window to its launcher.
inline constexpr char kWindowInstance[] = "orrery";
inline constexpr char kWindowClass[] = "Orrery";

// Makes a lost X server end the process at once, with Xlib's own message and status 1; call before the toolkit starts.
void endAtOnceWhenServerLost();

// Gives the current window its title, from code page 949 bytes, in the forms desktops read, and its class.
void nameWindow(const char* titleCp949);
