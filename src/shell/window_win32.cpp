// The window system of Windows: Win32.
#include "shell/window_system.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <iterator>

#include "shell/window.h"

// There is no X server to lose.
void endAtOnceWhenServerLost() {}

// Windows reads a narrow title in the system's code page, which is 949 only on Korean systems, so the title goes
// again as UTF-16. Not through SetWindowTextW: the toolkit's window class is an ANSI one, so the text would pass its
// window procedure narrowed to that code page; DefWindowProcW stores it as it is.
void nameWindow()
{
    HWND window = WindowFromDC(wglGetCurrentDC());
    wchar_t title[16];
    if (window != nullptr && MultiByteToWideChar(949, MB_ERR_INVALID_CHARS, kWindowTitle, -1, title,
                                                 static_cast<int>(std::size(title))) > 0) {
        DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
    }
}
