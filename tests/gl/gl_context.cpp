#include "gl_context.h"

#include <GL/gl.h>

#include <string>

#include "shell/window.h"
#include "toolkit_server.h"

namespace {

XServer server;
bool opened = false;
std::string failure;
void (*opener)() = openWindow;

// Opens the context when the tests run, not when they are only listed.
class GlContextEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        server = startToolkit();
        if (server.display.empty()) {
            failure = server.failure;
            return;
        }
        opener();
        opened = true;
    }

    void TearDown() override { stopToolkit(server); }
};

// GoogleTest takes ownership of the environment.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new GlContextEnvironment);  // NOLINT(cppcoreguidelines-owning-memory)

}  // namespace

void openWindowWith(void (*open)()) { opener = open; }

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
