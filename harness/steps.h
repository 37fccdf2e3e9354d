#pragma once

// Xlib's None and Bool macros clash with GoogleTest's names: a test includes GoogleTest before this.
#include <X11/Xlib.h>

#include <ostream>
#include <string>
#include <vector>

#include "pixels.h"
#include "program.h"

// One thing a user does to the window: a key pressed count times, or the window resized to width x height.
struct Step {
    KeySym key = NoSymbol;
    int count = 1;
    int width = 0;   // pixels; 0 when the step is a key
    int height = 0;  // pixels
};

// Reads a step written as a key by its X name with an optional count ("d", "y:15", "space") or as
// "resize:WIDTHxHEIGHT"; false when the word is neither.
bool parseStep(const std::string& word, Step& step);

// A named state of the program: the steps that lead to it from a fresh start.
struct State {
    std::string name;
    std::vector<Step> steps;
};

// Shows a state by its name in test names and messages.
inline void PrintTo(const State& state, std::ostream* out) { *out << state.name; }

// Reads states, one a line ("NAME STEP STEP ..."; # starts a comment); false, with the line, when one cannot be read.
bool readStates(const std::string& path, std::vector<State>& states, std::string& why);

// Takes the steps on the program's window: presses the keys and resizes the window.
void takeSteps(Display* display, Window window, const std::vector<Step>& steps);

// The one rule for a picture that has settled: when the program's frames are counted, none has come for a while; and
// the window shows the same picture, with something lit, twice running. Returns it; empty when none came in time.
Image waitForSettledPicture(Display* display, Window window, const Program& program, double timeoutSeconds);

// Takes the steps on the program's window, waits for the picture to settle and returns it; empty when none came in
// time.
Image driveTo(Display* display, Window window, const Program& program, const std::vector<Step>& steps,
              double timeoutSeconds);
