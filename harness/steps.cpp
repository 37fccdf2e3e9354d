/*
 * Turns words into Steps and the lines of a file into States. A step has two readers: parseStep
 * takes whatever key name Xlib knows, while parseStateStep, which readStates uses, holds to a
 * closed set of keys and to numbers of at most four digits. readStates has readWordLines split the
 * whole file first, then checks it line by line. Both append to the caller's vector, so when
 * readStates fails, the states before the bad line are already in it.
 */
#include "steps.h"

#include <X11/Xlib.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace {

bool parseSize(const std::string& text, int& width, int& height)
{
    char by = 0;
    std::istringstream in(text);
    // Nothing may be left after the height, so 800x600 is read and 800x600a is refused.
    return static_cast<bool>(in >> width >> by >> height) && by == 'x' && in.peek() == EOF && width > 0 && height > 0;
}

}  // namespace

bool parseStep(const std::string& word, Step& step)
{
    step = {};
    const auto colon = word.find(':');
    const std::string name = word.substr(0, colon);
    const std::string rest = colon == std::string::npos ? "" : word.substr(colon + 1);
    if (name == "resize") {
        return parseSize(rest, step.width, step.height);
    }
    step.key = XStringToKeysym(name.c_str());
    if (!rest.empty()) {
        std::istringstream in(rest);
        // y:15 gives a count of 15; y:15a leaves a letter unread and is refused.
        if (!(in >> step.count) || in.peek() != EOF) {
            return false;
        }
    }
    return step.key != NoSymbol && step.count >= 1;
}

bool readWordLines(const std::string& path, std::vector<WordLine>& lines, std::string& why)
{
    std::ifstream file(path);
    if (!file) {
        why = "cannot read " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        line = line.substr(0, line.find('#'));
        // std::getline leaves the carriage return of a CRLF line end, which would otherwise stick
        // to the last word.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        WordLine words{number, {}};
        for (std::size_t at = 0; (at = line.find_first_not_of(" \t", at)) != std::string::npos;) {
            // For the last word end is npos: substr then takes the rest of the line, and the next
            // search, from npos, finds nothing and ends the loop.
            const std::size_t end = line.find_first_of(" \t", at);
            words.words.push_back(line.substr(at, end - at));
            at = end;
        }
        // Blank and comment-only lines are dropped, though number still counts them; readStates
        // relies on words[0] being there.
        if (!words.words.empty()) {
            lines.push_back(words);
        }
    }
    return true;
}

namespace {

// A whole number of one to four digits, from 1 on.
bool parseStateNumber(const std::string& text, int& number)
{
    // Digits only, so a sign is refused, and at most four of them, so std::stoi cannot overflow
    // and throw.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    number = std::stoi(text);
    return number >= 1;
}

// The keys a state may press: a letter or a digit, or one of these, by their X names, which the web tests know too.
bool isStateKey(const std::string& name)
{
    static const std::set<std::string> kNamed = {"space", "Return", "Tab", "BackSpace", "Escape", "Left", "Up",
                                                 "Right", "Down",   "F1",  "F2",        "F3",     "F4",   "F5",
                                                 "F6",    "F7",     "F8",  "F9",        "F10",    "F11",  "F12"};
    return (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])) != 0) || kNamed.contains(name);
}

// A step of a stored state: KEY, KEY:COUNT or resize:WIDTHxHEIGHT.
bool parseStateStep(const std::string& word, Step& step)
{
    step = {};
    const auto colon = word.find(':');
    const std::string name = word.substr(0, colon);
    const std::string rest = colon == std::string::npos ? "" : word.substr(colon + 1);
    if (name == "resize") {
        const auto by = rest.find('x');
        return by != std::string::npos && parseStateNumber(rest.substr(0, by), step.width) &&
               parseStateNumber(rest.substr(by + 1), step.height);
    }
    // A colon must bring a number here: "d:" is refused, where parseStep reads it as one press.
    if (!isStateKey(name) || (colon != std::string::npos && !parseStateNumber(rest, step.count))) {
        return false;
    }
    step.key = XStringToKeysym(name.c_str());
    return step.key != NoSymbol;
}

}  // namespace

bool readStates(const std::string& path, std::vector<State>& states, std::string& why)
{
    std::vector<WordLine> lines;
    if (!readWordLines(path, lines, why)) {
        return false;
    }
    std::set<std::string> names;
    for (const WordLine& line : lines) {
        const std::string at = path + ":" + std::to_string(line.number) + ": ";
        State state{line.words[0], {}};
        if (state.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") !=
            std::string::npos) {
            why = at + "not a state's name (letters, digits and hyphens): " + state.name;
            return false;
        }
        if (!names.insert(state.name).second) {
            why = at + "a second state named " + state.name;
            return false;
        }
        for (std::size_t i = 1; i < line.words.size(); ++i) {
            Step step;
            if (!parseStateStep(line.words[i], step)) {
                why = at + "not a key, a key:count or a resize:WIDTHxHEIGHT: " + line.words[i];
                return false;
            }
            state.steps.push_back(step);
        }
        // Reached only once every step on the line has been read; a name alone makes a state
        // without steps.
        states.push_back(state);
    }
    return true;
}
