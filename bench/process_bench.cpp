// Whole-process figures for the program next to the bare toolkit program, each started on a private Xvfb: the
// time to the first frame, CPU used while idle, a storm of key presses, peak memory, and (under callgrind) the
// instructions of one frame and where they go. Prints one table in Markdown.
//   orrery_process_bench [--short] [--no-callgrind]
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "probes.h"
#include "program.h"
#include "session.h"

namespace {

constexpr int kStormPresses = 2000;
constexpr int kPacedPresses = 100;  // presses of d and y in turn, each waited for its frame
constexpr int kWarmUpFrames = 3;    // frames under callgrind before counting: the first compile the driver's shaders
constexpr double kTimeout = 60.0;   // seconds for any one wait, long enough for a start under callgrind

struct Options {
    int rounds = 5;
    double idleSeconds = 5.0;
    bool callgrind = true;
    int callgrindFrames = 10;
};

struct Figures {
    double startMs = 0;
    double idleCpuSeconds = 0;
    double stormCpuSeconds = 0;
    double stormFrames = 0;
    double stormCpuPerFrameMs = 0;
    double catchUpMs = 0;
    double peakMiB = 0;
    double pressCpuMs = 0;
};

void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// Opens a session and starts the program in it; says why when either fails.
bool startIn(Session& session, const Launch& launch, double timeoutSeconds)
{
    std::string why;
    if (!session.ready()) {
        std::fprintf(stderr, "orrery_process_bench: %s\n", session.failure().c_str());
        return false;
    }
    if (!session.start(launch, nullptr, timeoutSeconds, why)) {
        std::fprintf(stderr, "orrery_process_bench: %s did not start: %s\n", launch.program.c_str(), why.c_str());
        return false;
    }
    return true;
}

bool measure(const char* path, const Options& options, Figures& out)
{
    Session session;
    const long long launched = monotonicNs();
    if (!startIn(session, {.program = path}, kTimeout)) {
        return false;
    }
    Program& program = session.program();
    out.startMs = static_cast<double>(program.frameLog().front().ns - launched) / 1e6;

    const long long idleStart = cpuNs(program);
    sleepSeconds(options.idleSeconds);
    out.idleCpuSeconds = static_cast<double>(cpuNs(program) - idleStart) / 1e9;

    // Each press waited for its frame, the program and its X server counted, as the web page's figure counts the
    // whole browser.
    const long long pacedBefore = cpuNs(program) + cpuNs(session.server().pid());
    for (int i = 0; i < kPacedPresses; ++i) {
        session.press(i % 2 == 0 ? XK_d : XK_y);
        if (!session.waitUntilCaughtUp(kTimeout)) {
            std::fprintf(stderr, "orrery_process_bench: %s did not catch up with a press\n", path);
            return false;
        }
    }
    out.pressCpuMs =
        static_cast<double>(cpuNs(program) + cpuNs(session.server().pid()) - pacedBefore) / 1e6 / kPacedPresses;

    const long framesBefore = program.frames();
    const long long cpuBefore = cpuNs(program);
    const long long keysSent = monotonicNs();
    session.press(XK_d, kStormPresses);
    if (!session.waitUntilCaughtUp(kTimeout)) {
        std::fprintf(stderr, "orrery_process_bench: %s did not catch up with the storm\n", path);
        return false;
    }
    out.catchUpMs = static_cast<double>(program.frameLog().back().ns - keysSent) / 1e6;
    out.stormCpuSeconds = static_cast<double>(cpuNs(program) - cpuBefore) / 1e9;
    out.stormFrames = static_cast<double>(program.frames() - framesBefore);
    out.stormCpuPerFrameMs = out.stormFrames > 0 ? 1000 * out.stormCpuSeconds / out.stormFrames : 0;
    out.peakMiB = static_cast<double>(peakResidentKiB(program)) / 1024.0;
    session.press(XK_Escape);
    program.waitForEnd(5.0);
    return true;
}

// Instructions by object, self cost only, from a callgrind output file.
struct InstructionCount {
    double total = 0;
    std::map<std::string, double> byObject;
};

InstructionCount readCallgrind(const std::string& path)
{
    InstructionCount count;
    std::ifstream file(path);
    std::map<std::string, std::string> objectNames;  // "(3)" -> "/usr/lib/.../libglut.so.3.12.0"
    std::string object = "???";
    bool nextIsCallCost = false;
    std::string line;
    while (std::getline(file, line)) {
        const bool definesObject = line.rfind("ob=", 0) == 0 || line.rfind("cob=", 0) == 0;
        if (definesObject) {
            // Names are given once, as "(id) name", and then by "(id)" alone.
            const std::string rest = line.substr(line.find('=') + 1);
            const std::size_t close = rest.find(')');
            std::string name = rest;
            if (rest[0] == '(' && close != std::string::npos) {
                const std::string id = rest.substr(0, close + 1);
                if (close + 2 < rest.size()) {
                    objectNames[id] = rest.substr(close + 2);
                }
                name = objectNames[id];
            }
            if (line[0] == 'o') {
                object = name;
            }
        } else if (line.rfind("calls=", 0) == 0) {
            nextIsCallCost = true;
        } else if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) != 0 || line[0] == '+' ||
                                     line[0] == '-' || line[0] == '*')) {
            if (nextIsCallCost) {
                nextIsCallCost = false;
                continue;
            }
            const double cost = std::atof(line.c_str() + line.find_last_of(' ') + 1);
            count.byObject[object.substr(object.find_last_of('/') + 1)] += cost;
            count.total += cost;
        }
    }
    return count;
}

// Which part of the stack an object belongs to.
std::string partOf(const std::string& object, const std::string& own)
{
    if (object == own) {
        return "own";
    }
    if (object.rfind("libglut", 0) == 0) {
        return "toolkit";
    }
    if (object.rfind("libGL", 0) == 0 || object.rfind("libOpenGL", 0) == 0 || object.find("dri") != std::string::npos ||
        object.rfind("libgallium", 0) == 0 || object.rfind("libLLVM", 0) == 0 || object == "???") {
        return "driver";
    }
    return "system";
}

struct FrameInstructions {
    double perFrame = 0;
    std::map<std::string, double> share;  // part -> fraction of the frame
};

// The full path of a command found on PATH; empty when it is not there.
std::string onPath(const char* command)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        std::string candidate = dirs.substr(start, end - start) + "/" + command;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool instructions(const char* path, const char* frameFunction, const Options& options, FrameInstructions& out)
{
    const std::string valgrind = onPath("valgrind");
    if (valgrind.empty()) {
        std::fprintf(stderr, "orrery_process_bench: valgrind is not installed\n");
        return false;
    }
    // callgrind writes its counts into a file of the bench's own, in TMPDIR where one is set.
    const char* tmpdir = std::getenv("TMPDIR");
    std::string outFile =
        std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") + "/orrery-callgrind-XXXXXX";
    const int fd = mkstemp(outFile.data());
    if (fd < 0) {
        std::fprintf(stderr, "orrery_process_bench: cannot make a file for callgrind in %s: %s\n", outFile.c_str(),
                     std::strerror(errno));
        return false;
    }
    close(fd);
    const std::string program = path;
    Session session;
    // One rasteriser thread, the caller's own, so that a frame's work is all counted within the frame. Under callgrind
    // everything runs some fifty times slower.
    bool ok = startIn(session,
                      {.program = valgrind,
                       .args = {"--tool=callgrind", std::string("--toggle-collect=") + frameFunction,
                                std::string("--callgrind-out-file=") + outFile, program},
                       .environment = {"LP_NUM_THREADS=0"}},
                      kTimeout);
    Program& run = session.program();
    const auto frameAfterKey = [&] {
        const long before = run.frames();
        session.press(XK_d);
        return session.waitUntilCaughtUp(kTimeout) && run.frames() > before;
    };
    // The first frames compile the driver's shaders; count only frames after them.
    for (int i = 0; ok && i < kWarmUpFrames; ++i) {
        ok = frameAfterKey();
    }
    const std::string zero = onPath("callgrind_control") + " --zero " + std::to_string(run.pid()) + " >/dev/null 2>&1";
    ok = ok && std::system(zero.c_str()) == 0;
    const long warmFrames = run.frames();
    for (int i = 0; ok && i < options.callgrindFrames; ++i) {
        ok = frameAfterKey();
    }
    const long frames = run.frames() - warmFrames;
    session.press(XK_Escape);
    ok = run.waitForEnd(120.0).ended && ok;
    if (ok) {
        const InstructionCount count = readCallgrind(outFile);
        const std::string own = program.substr(program.find_last_of('/') + 1);
        out.perFrame = count.total / static_cast<double>(frames);
        for (const auto& [object, cost] : count.byObject) {
            out.share[partOf(object, own)] += cost / count.total;
        }
    }
    std::remove(outFile.c_str());
    return ok;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A count with its thousands grouped: 2,000.
std::string grouped(int count)
{
    const std::string digits = std::to_string(count);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

// A storm row's figure: "storm of 2,000 presses: " and what.
std::string storm(const char* what) { return "storm of " + grouped(kStormPresses) + " presses: " + what; }

void row(const std::string& figure, double program, double baseline, int decimals)
{
    char p[32];
    char b[32];
    std::snprintf(p, sizeof p, "%.*f", decimals, program);
    std::snprintf(b, sizeof b, "%.*f", decimals, baseline);
    if (baseline != 0) {
        std::printf("| %s | %s | %s | %.3f |\n", figure.c_str(), p, b, program / baseline);
    } else {
        std::printf("| %s | %s | %s | %s |\n", figure.c_str(), p, b, program == 0 ? "equal" : "n/a");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) {
            options.rounds = 1;
            options.idleSeconds = 1.0;
            options.callgrind = false;
        } else if (std::strcmp(argv[i], "--no-callgrind") == 0) {
            options.callgrind = false;
        } else {
            std::fprintf(stderr, "usage: orrery_process_bench [--short] [--no-callgrind]\n");
            return 2;
        }
    }

    // The two programs take turns, so that both see the same load on a noisy machine.
    std::vector<Figures> ours;
    std::vector<Figures> bare;
    for (int round = 0; round < options.rounds; ++round) {
        Figures a;
        Figures b;
        if (!measure(programUnderTest().c_str(), options, a) || !measure(ORRERY_BARE_EXECUTABLE, options, b)) {
            return 1;
        }
        ours.push_back(a);
        bare.push_back(b);
    }
    const auto med = [](const std::vector<Figures>& runs, double Figures::*field) {
        std::vector<double> values;
        values.reserve(runs.size());
        for (const Figures& f : runs) {
            values.push_back(f.*field);
        }
        return median(values);
    };

    // How these figures were made, in one paragraph, then the rows; scripts/bench puts both into docs/benchmarks.md.
    std::string about = "Whole processes are measured as the median of " + std::to_string(options.rounds) +
                        " alternating runs, each on its own Xvfb";
    if (options.callgrind) {
        about += "; instructions are counted by callgrind over " + std::to_string(options.callgrindFrames) +
                 " frames after " + std::to_string(kWarmUpFrames) +
                 " warm-up frames, with the rasteriser on the drawing thread (`LP_NUM_THREADS=0`)";
    }
    about += ". Frames drawn for " + grouped(kStormPresses) +
             " presses are fewer than the presses because the toolkit draws once for all the presses it has read "
             "together; how many it reads together changes from run to run, so the storm's CPU is also given per "
             "frame.";
    std::printf("%s\n\n", about.c_str());
    row("start to first frame (ms)", med(ours, &Figures::startMs), med(bare, &Figures::startMs), 1);
    char idle[64];
    std::snprintf(idle, sizeof idle, "CPU in %.0f s idle (s)", options.idleSeconds);
    row(idle, med(ours, &Figures::idleCpuSeconds), med(bare, &Figures::idleCpuSeconds), 6);
    row(storm("CPU (s)"), med(ours, &Figures::stormCpuSeconds), med(bare, &Figures::stormCpuSeconds), 4);
    row(storm("frames drawn"), med(ours, &Figures::stormFrames), med(bare, &Figures::stormFrames), 0);
    row(storm("CPU per frame drawn (ms)"), med(ours, &Figures::stormCpuPerFrameMs),
        med(bare, &Figures::stormCpuPerFrameMs), 2);
    row(storm("until the last frame (ms)"), med(ours, &Figures::catchUpMs), med(bare, &Figures::catchUpMs), 0);
    row("peak resident memory (MiB)", med(ours, &Figures::peakMiB), med(bare, &Figures::peakMiB), 1);
    row("CPU per key press, each waited for its frame, with the X server (ms)", med(ours, &Figures::pressCpuMs),
        med(bare, &Figures::pressCpuMs), 2);

    if (options.callgrind) {
        FrameInstructions a;
        FrameInstructions b;
        if (!instructions(programUnderTest().c_str(), "display*", options, a) ||
            !instructions(ORRERY_BARE_EXECUTABLE, "bareFrame*", options, b)) {
            std::fprintf(stderr, "orrery_process_bench: callgrind run failed\n");
            return 1;
        }
        row("instructions per 1000x700 frame (millions)", a.perFrame / 1e6, b.perFrame / 1e6, 2);
        for (const char* part : {"own", "toolkit", "driver", "system"}) {
            const std::string figure = std::string("share of a frame's instructions: ") +
                                       (std::strcmp(part, "own") == 0 ? "program's own code" : part) + " (%)";
            row(figure, 100 * a.share[part], 100 * b.share[part], 3);
        }
    }
    return 0;
}
