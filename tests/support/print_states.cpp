// Prints the stored states and the tolerance in a folder of pictures as the C++ tests read them, for scripts/pictures
// and for the test that compares them with what the web tests read (tests/unit/states_readers_test.sh):
//   orrery_print_states DIR      DIR holds states.txt and tolerance.txt
// One line for the tolerance, then one for each state, in the file's order:
//   tolerance per-channel LEVELS pixels COUNT
//   state NAME STEP ...          each key by its X name with its count (KEY:COUNT), each resize as resize:WxH
// A file that breaks the rule prints the file, the line and what is wrong, and ends the program with status 1.
// It reads them with the harness's readers, as the tests do, and needs nothing of the tests themselves.
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "steps.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 1) {
        std::fputs("usage: orrery_print_states DIR\n", stderr);
        return 2;
    }
    std::vector<State> states;
    PictureTolerance tolerance;
    std::string why;
    if (!readStates(args[0] + "/states.txt", states, why) ||
        !readTolerance(args[0] + "/tolerance.txt", tolerance, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    std::printf("tolerance per-channel %d pixels %ld\n", tolerance.perChannel, tolerance.budget);
    for (const State& state : states) {
        std::string line = "state " + state.name;
        for (const Step& step : state.steps) {
            if (step.key == 0) {
                line += " resize:" + std::to_string(step.width) + "x" + std::to_string(step.height);
            } else {
                line += " " + std::string(XKeysymToString(step.key)) + ":" + std::to_string(step.count);
            }
        }
        std::puts(line.c_str());
    }
    return 0;
}
