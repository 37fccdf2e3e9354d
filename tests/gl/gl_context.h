#pragma once

#include "requirements.h"

// The program's own window and context, opened once per test process on a private X server, when the tests run (not
// when they are only listed). False when no X server could start; the reason is in glContextFailure().
bool haveGlContext();
const char* glContextFailure();

// Sets how the window is opened, openWindow unless a test process says otherwise; call before the tests run.
void openWindowWith(void (*open)());

// Fails under CI and skips elsewhere when the context could not be made.
#define REQUIRE_GL_CONTEXT() REQUIRE_OR_SKIP(haveGlContext(), "no GL context: " << glContextFailure())
