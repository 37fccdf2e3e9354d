#pragma once

// The instance and class names by which desktops match the window to its launcher.
inline constexpr char kWindowInstance[] = "orrery";
inline constexpr char kWindowClass[] = "Orrery";

// Makes a lost X server end the process at once, with Xlib's own message and status 1; call before the toolkit starts.
void endAtOnceWhenServerLost();

// Gives the window the title in the form its window system reads; call once the toolkit has made the window. On X11
// the window has its title, class and icon already: it takes them on its way to the map (window_identity.cpp).
void nameWindow();
