#pragma once

#include <string>
#include <vector>

#include "x_types.h"

// One thing a user does to the window: a key pressed count times, or the window resized to width x height.
struct Step {
    KeySym key = 0;  // 0 when the step is a resize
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

// Reads states, one a line ("NAME STEP STEP ..."; # starts a comment); false, with the line, when one cannot be read.
bool readStates(const std::string& path, std::vector<State>& states, std::string& why);
