#pragma once

// Xlib's handle types, declared as Xlib declares them but without Xlib's macros (None, Bool, Status), which clash
// with other libraries' names; a file that calls Xlib includes <X11/Xlib.h> itself.
// The same declarations as Xlib's, whose names they must use. NOLINTNEXTLINE(modernize-use-using,bugprone-reserved-identifier)
typedef struct _XDisplay Display;
typedef unsigned long Window;  // NOLINT(modernize-use-using)
typedef unsigned long KeySym;  // NOLINT(modernize-use-using)
typedef unsigned long Atom;    // NOLINT(modernize-use-using)

// No window, Xlib's None.
inline constexpr Window kNoWindow = 0;
