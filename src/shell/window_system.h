#pragma once

// What the window system of each platform adds to the toolkit's window: one file each, window_x11.cpp (Linux and
// the BSDs), window_win32.cpp (Windows), window_web.cpp (a web page) and window_other.cpp (anywhere else).

// The instance and class names by which desktops match the window to its launcher.
inline constexpr char kWindowInstance[] = "orrery";
inline constexpr char kWindowClass[] = "Orrery";

// Makes a lost X server end the process at once, with Xlib's own message and status 1; call before the toolkit
// starts. Elsewhere there is no server to lose.
void endAtOnceWhenServerLost();

// Gives the window its title in the form its window system reads (UTF-16 on Windows, the page's title and icon on
// the web); call once the toolkit has made the window. On X11 the window has its title, class and icon already: it
// takes them on its way to the map (window_x11.cpp).
void nameWindow();
