/*
 * Reads the harness's text formats: step words such as Left:3 or resize:800x600, files of states
 * and files of picture tolerances. readWordLines cuts a file into numbered lines of words,
 * dropping # comments and blank lines, and readStates and readTolerance parse those lines. States
 * pass each step through parseStep and then the narrower isStateStep, which relies on parseStep
 * having checked the form. The file readers stop at the first error, return false and put the
 * reason in why; results gathered before it stay in the output argument.
 */
#include "steps.h"

#include <X11/Xlib.h>

#include <cctype>
#include <fstream>
#include <set>

namespace {

// Seven digits give at most 9999999, which fits an int, so std::stoi cannot overflow in
// parseNumber.
constexpr std::size_t kMostDigits = 7;       // of a count or a size in a step
constexpr std::size_t kMostStateDigits = 4;  // of a count or a size in a stored state

// A whole number written in digits alone, from 1, of at most kMostDigits digits.
bool parseNumber(const std::string& text, int& number)
{
    if (text.empty() || text.size() > kMostDigits || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    number = std::stoi(text);
    return number >= 1;
}

}  // namespace

// Left:3 gives the key Left and count 3; a bare Left keeps a fresh Step's count. resize is matched
// before the key lookup and needs both sizes, so resize alone is refused. step is reset first and
// may be partly filled when the result is false.
bool parseStep(const std::string& word, Step& step)
{
    step = {};
    const auto colon = word.find(':');
    const std::string name = word.substr(0, colon);
    const std::string rest = colon == std::string::npos ? "" : word.substr(colon + 1);
    if (name == "resize") {
        const auto by = rest.find('x');
        return by != std::string::npos && parseNumber(rest.substr(0, by), step.width) &&
               parseNumber(rest.substr(by + 1), step.height);
    }
    if (colon != std::string::npos && !parseNumber(rest, step.count)) {
        return false;
    }
    step.key = XStringToKeysym(name.c_str());
    return step.key != NoSymbol;
}

bool readWordLines(const std::string& path, std::vector<WordLine>& lines, std::string& why)
{
    std::ifstream file(path);
    if (!file) {
        why = "cannot read " + path;
        return false;
    }
    std::string line;
    // Blank and comment lines are counted too, so number matches the line in the file.
    for (int number = 1; std::getline(file, line); ++number) {
        line = line.substr(0, line.find('#'));
        // CRLF line ends leave a carriage return, which would stick to the last word.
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
        // Callers read words[0] unchecked, so a line without words must not get in.
        if (!words.words.empty()) {
            lines.push_back(words);
        }
    }
    return true;
}

namespace {

// The keys a state may press: a letter or a digit, or one of these, by their X names, which the web tests know too.
bool isStateKey(const std::string& name)
{
    static const std::set<std::string> kNamed = {"space", "Return", "Tab", "BackSpace", "Escape", "Left", "Up",
                                                 "Right", "Down",   "F1",  "F2",        "F3",     "F4",   "F5",
                                                 "F6",    "F7",     "F8",  "F9",        "F10",    "F11",  "F12"};
    // std::isalnum is undefined for a negative char, hence the cast.
    return (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])) != 0) || kNamed.contains(name);
}

// Whether a step's word, which parseStep has read, keeps to a stored state's narrower rule: a key the rule names, and
// numbers of at most four digits.
bool isStateStep(const std::string& word)
{
    const auto colon = word.find(':');
    const std::string name = word.substr(0, colon);
    if (name != "resize" && !isStateKey(name)) {
        return false;
    }
    std::size_t digits = 0;
    for (const char c : colon == std::string::npos ? std::string() : word.substr(colon + 1)) {
        // The count restarts at x, so each size has its own limit: resize:1920x1080 passes with 4
        // and 4, Left:10000 fails at its fifth digit. Leading zeros count as digits.
        digits = c == 'x' ? 0 : digits + 1;
        if (digits > kMostStateDigits) {
            return false;
        }
    }
    return true;
}

// A line of a tolerance file: "per-channel 0-255" or "pixels 0-9999999"; false when it is neither.
bool parseToleranceLine(const WordLine& line, bool& isPerChannel, long& number)
{
    isPerChannel = line.words[0] == "per-channel";
    if (line.words.size() != 2 || (!isPerChannel && line.words[0] != "pixels")) {
        return false;
    }
    const std::string& text = line.words[1];
    // The length limit keeps std::stol in range; 256 has three digits and is refused by the last
    // test.
    if (text.empty() || text.size() > (isPerChannel ? 3U : 7U) ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    number = std::stol(text);
    return number <= (isPerChannel ? 255 : 9999999);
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
        // A line with only a name gives a state with no steps.
        for (std::size_t i = 1; i < line.words.size(); ++i) {
            Step step;
            if (!parseStep(line.words[i], step) || !isStateStep(line.words[i])) {
                why = at + "not a key, a key:count or a resize:WIDTHxHEIGHT: " + line.words[i];
                return false;
            }
            state.steps.push_back(step);
        }
        states.push_back(state);
    }
    return true;
}

bool readTolerance(const std::string& path, PictureTolerance& tolerance, std::string& why)
{
    std::vector<WordLine> lines;
    if (!readWordLines(path, lines, why)) {
        return false;
    }
    bool perChannelSeen = false;
    bool pixelsSeen = false;
    for (const WordLine& line : lines) {
        bool isPerChannel = false;
        long number = 0;
        const bool readable = parseToleranceLine(line, isPerChannel, number);
        // isPerChannel is set even for an unreadable line, but then readable alone decides the
        // outcome and the message.
        bool& seen = isPerChannel ? perChannelSeen : pixelsSeen;
        if (!readable || seen) {
            why = path;
            why += ":" + std::to_string(line.number) + ": ";
            why += readable ? "a second " + line.words[0] + " line" : "not per-channel 0-255 or pixels 0-9999999:";
            for (std::size_t i = 0; !readable && i < line.words.size(); ++i) {
                why += " " + line.words[i];
            }
            return false;
        }
        seen = true;
        if (isPerChannel) {
            tolerance.perChannel = static_cast<int>(number);
        } else {
            tolerance.budget = number;
        }
    }
    // Both lines are required, so an empty file fails; with both missing, per-channel is the one
    // named.
    if (!perChannelSeen || !pixelsSeen) {
        why = path + ": no " + (perChannelSeen ? "pixels" : "per-channel") + " line";
        return false;
    }
    return true;
}
