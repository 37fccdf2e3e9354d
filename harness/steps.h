#pragma once

#include <string>
#include <vector>

#include "pixels.h"
#include "x_types.h"

// One thing a user does to the window: a key pressed count times, or the window resized to width x height.
struct Step {
    KeySym key = 0;  // 0 when the step is a resize
    int count = 1;
    int width = 0;   // pixels; 0 when the step is a key
    int height = 0;  // pixels
};

// Reads a step written as a key by its X name with an optional count ("d", "y:15", "space") or as
// "resize:WIDTHxHEIGHT", each number in digits alone, from 1, of at most seven digits; false when the word is neither.
// The one reader of a step: the capture tool's command line and the stored states (readStates) alike.
bool parseStep(const std::string& word, Step& step);

// A named state of the program: the steps that lead to it from a fresh start.
struct State {
    std::string name;
    std::vector<Step> steps;
};

// A line of one of the stored pictures' files that holds words, by the rule tests/e2e/pictures/states.txt states:
// # starts a comment wherever it stands, words are parted by spaces and tabs.
struct WordLine {
    int number = 0;  // from 1
    std::vector<std::string> words;
};

// Reads the lines of a stored pictures' file that hold words; false, with why, when the file cannot be read.
bool readWordLines(const std::string& path, std::vector<WordLine>& lines, std::string& why);

// Reads states by the rule of tests/e2e/pictures/states.txt, as the web tests read them too: "NAME STEP STEP ...", a
// key by its X name among those the rule names; false, with the file, the line and what is wrong, at the first line
// that breaks the rule.
bool readStates(const std::string& path, std::vector<State>& states, std::string& why);

// Reads how closely a picture drawn by another renderer than the recorded one must match its stored picture, by the
// rule of the tolerance.txt beside the pictures, as the web tests read it too; false, with the file, the line and what
// is wrong, when it breaks the rule.
bool readTolerance(const std::string& path, PictureTolerance& tolerance, std::string& why);
