#pragma once

// The instance and class names by which desktops match the window to its launcher.
inline constexpr char kWindowInstance[] = "orrery";
inline constexpr char kWindowClass[] = "Orrery";

// Makes a lost X server end the process at once, with Xlib's own message and status 1; call before the toolkit starts.
void endAtOnceWhenServerLost();

// The window needs no call for the rest of its identity: as the toolkit maps it, it takes its title in the forms
// desktops read, its class and its icon (window_identity.cpp).
