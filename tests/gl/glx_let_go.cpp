/*
 * The constructor's initialisers must read the current display, drawable and context before its
 * body releases them; with no current display, neither end does anything.
 */
#include "glx_let_go.h"

#include <GL/glx.h>

GlxLetGo::GlxLetGo()
    : display_(glXGetCurrentDisplay()), drawable_(glXGetCurrentDrawable()), context_(glXGetCurrentContext())
{
    if (display_ != nullptr) {
        glXMakeCurrent(static_cast<Display*>(display_), None, nullptr);
    }
}

GlxLetGo::~GlxLetGo()
{
    if (display_ != nullptr) {
        glXMakeCurrent(static_cast<Display*>(display_), drawable_, static_cast<GLXContext>(context_));
    }
}
