#include "gl_context.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "shell/window.h"
#include "x_server.h"

namespace {

XServer server;
bool opened = false;
std::string failure;

// Opens the context when the tests run, not when they are only listed.
class GlContextEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        server = startXServer();
        if (server.display.empty()) {
            failure = server.failure;
            return;
        }
        setenv("DISPLAY", server.display.c_str(), 1);
        static char name[] = "orrery-gl-test";
        char* argv[] = {name, nullptr};
        int argc = 1;
        glutInit(&argc, argv);
        openWindow();
        opened = true;
    }

    void TearDown() override
    {
        // The toolkit lets go of the display first, or losing the server would end the process with an error.
        if (opened) {
            glutExit();
        }
        stopXServer(server);
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new GlContextEnvironment);

}  // namespace

bool haveGlContext() { return opened; }

const char* glContextFailure() { return failure.c_str(); }

Image readFrame(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    glFinish();
    // Mesa's software renderer keeps the back buffer through a swap; its front buffer reads back black.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgb.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)), row,
                    image.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
    return image;
}
