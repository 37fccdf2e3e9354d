// One frame's cost in a real GL context under a private Xvfb: the program's display next to the bare frame of the
// same picture, at several window sizes.
//   orrery_frame_bench [GOOGLE BENCHMARK OPTIONS]  the usual console report
//   orrery_frame_bench --markdown [--short]        how the frames are timed, in a paragraph, and a Markdown row for
//                                                  each size, for docs/benchmarks.md; --short: a quick run
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bare_frame.h"
#include "frame_grab.h"
#include "scene/frame.h"
#include "shell/reshape.h"
#include "shell/window.h"
#include "toolkit_server.h"

namespace {

struct Size {
    int width, height;  // pixels
};

constexpr Size kSizes[] = {{500, 500}, {1000, 700}, {1920, 1080}, {3840, 2160}};

constexpr int kRepetitions = 9;        // of each benchmark, interleaved, for the Markdown report
constexpr const char* kMinTime = "1";  // seconds of timing in each repetition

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
    useSize(size);
    const Image ours = frameDrawnBy(display, size.width, size.height);
    const Image bare = frameDrawnBy(bareFrame, size.width, size.height);
    return comparePictures(ours, bare).beyond;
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

// Keeps each benchmark's median real time by its name ("program", "baseline") and size ("1000/700"), while the
// console report goes to standard error.
class Medians : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median" || (run.aggregate_name.empty() && run.repetitions <= 1)) {
                time[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, std::map<std::string, double>> time;  // microseconds
};

// Runs the benchmarks as docs/benchmarks.md reports them and prints the paragraph and the rows.
int markdownReport(const char* self, bool shortRun, const std::string& renderer, long differing)
{
    const std::string repetitions = "--benchmark_repetitions=" + std::to_string(shortRun ? 1 : kRepetitions);
    const std::string minTime = std::string("--benchmark_min_time=") + (shortRun ? "0.01" : kMinTime);
    std::vector<std::string> args = {self, repetitions, minTime, "--benchmark_enable_random_interleaving=true",
                                     "--benchmark_report_aggregates_only=true"};
    std::vector<char*> argv;
    argv.reserve(args.size());
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    int argc = static_cast<int>(argv.size());
    benchmark::Initialize(&argc, argv.data());
    Medians medians;
    medians.SetOutputStream(&std::cerr);
    medians.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();

    std::printf(
        "Frames are timed as the median of %d interleaved repetitions of at least %s s each (Google Benchmark, "
        "`display` ended with `glFinish`), with the renderer *%s*; at 1000x700 the baseline's picture "
        "differs from the program's in %ld pixels.\n\n",
        shortRun ? 1 : kRepetitions, shortRun ? "0.01" : kMinTime, renderer.c_str(), differing);
    for (const Size size : kSizes) {
        const std::string key = std::to_string(size.width) + "/" + std::to_string(size.height);
        const double program = medians.time["program"][key];
        const double baseline = medians.time["baseline"][key];
        std::printf("| frame at %dx%d (µs) | %.0f | %.0f | %.3f |\n", size.width, size.height, program, baseline,
                    baseline > 0 ? program / baseline : 0.0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool markdown = argc >= 2 && std::strcmp(argv[1], "--markdown") == 0;
    const bool shortRun = markdown && argc >= 3 && std::strcmp(argv[2], "--short") == 0;
    const ToolkitServer toolkit(3840, 2160);
    if (!toolkit.started()) {
        std::fprintf(stderr, "orrery_frame_bench: no X server: %s\n", toolkit.failure().c_str());
        return 1;
    }
    openWindow();
    prepareBareFrame();
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const long differing = differingPixels();
    int status = 0;
    if (markdown) {
        status = markdownReport(argv[0], shortRun, renderer, differing);
    } else {
        benchmark::AddCustomContext("renderer", renderer);
        benchmark::AddCustomContext("gl_version", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        benchmark::AddCustomContext("baseline_pixels_differing_at_1000x700", std::to_string(differing));
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return status;
}
