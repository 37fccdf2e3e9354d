// One frame's cost in a real GL context under a private Xvfb: the program's display next to the bare frame of the
// same picture, at several window sizes.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bare_frame.h"
#include "scene/frame.h"
#include "shell/reshape.h"
#include "shell/window.h"
#include "toolkit_server.h"

namespace {

struct Size {
    int width, height;  // pixels
};

constexpr Size kSizes[] = {{500, 500}, {1000, 700}, {1920, 1080}, {3840, 2160}};

// Resizes the window and lets the toolkit and the driver catch up before timing starts.
void useSize(Size size)
{
    glutReshapeWindow(size.width, size.height);
    for (int i = 0;
         i < 1000 && (glutGet(GLUT_WINDOW_WIDTH) != size.width || glutGet(GLUT_WINDOW_HEIGHT) != size.height); ++i) {
        glutMainLoopEvent();
    }
    reshape(size.width, size.height);
    display();
    glFinish();
}

// How many pixels of a 1000x700 frame the baseline draws differently from the program; 0 when it is the same picture.
long differingPixels()
{
    constexpr Size size{1000, 700};
    std::vector<unsigned char> ours(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 3);
    std::vector<unsigned char> bare(ours.size());
    useSize(size);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    display();
    glReadPixels(0, 0, size.width, size.height, GL_RGB, GL_UNSIGNED_BYTE, ours.data());
    bareFrame();
    glReadPixels(0, 0, size.width, size.height, GL_RGB, GL_UNSIGNED_BYTE, bare.data());
    long differing = 0;
    for (std::size_t i = 0; i < ours.size(); i += 3) {
        if (ours[i] != bare[i] || ours[i + 1] != bare[i + 1] || ours[i + 2] != bare[i + 2]) {
            ++differing;
        }
    }
    return differing;
}

template <void (*frame)()>
void frameAt(benchmark::State& state)
{
    const Size size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    useSize(size);
    for (auto _ : state) {
        frame();
        glFinish();
    }
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (const Size s : kSizes) {
        b->Args({s.width, s.height});
    }
}

BENCHMARK(frameAt<display>)->Name("program")->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameAt<bareFrame>)->Name("baseline")->Apply(sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    XServer server = startToolkit(3840, 2160);
    if (server.display.empty()) {
        std::fprintf(stderr, "frame_bench: no X server: %s\n", server.failure.c_str());
        return 1;
    }
    openWindow();
    prepareBareFrame();
    benchmark::AddCustomContext("renderer", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    benchmark::AddCustomContext("gl_version", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    benchmark::AddCustomContext("baseline_pixels_differing_at_1000x700", std::to_string(differingPixels()));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopToolkit(server);
    return 0;
}
