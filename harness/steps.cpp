#include "steps.h"

#include <X11/Xlib.h>

#include <fstream>
#include <sstream>

namespace {

bool parseSize(const std::string& text, int& width, int& height)
{
    char by = 0;
    std::istringstream in(text);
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
        if (!(in >> step.count) || in.peek() != EOF) {
            return false;
        }
    }
    return step.key != NoSymbol && step.count >= 1;
}

bool readStates(const std::string& path, std::vector<State>& states, std::string& why)
{
    std::ifstream file(path);
    if (!file) {
        why = "cannot read " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::istringstream words(line.substr(0, line.find('#')));
        State state;
        if (!(words >> state.name)) {
            continue;
        }
        for (std::string word; words >> word;) {
            Step step;
            if (!parseStep(word, step)) {
                why = path;
                why += ":" + std::to_string(number) + ": not a key or a resize: " + word;
                return false;
            }
            state.steps.push_back(step);
        }
        states.push_back(state);
    }
    return true;
}
