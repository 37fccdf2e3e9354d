/*
 * Finds the stored pictures and their states, and judges a picture seen against a stored one.
 * looksAsStored turns a state into a path and leaves the work to looksAsStoredAt, which compares
 * the renderer's name with the recorded one to decide whether tolerance.txt is read at all.
 * Reading errors travel back as text in why and end up in the test's message.
 */
#include "stored_pictures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

const std::string kPictures = ORRERY_PICTURES_DIR;
const std::string kDiffs = ORRERY_PICTURE_DIFFS_DIR;

// A line of a tolerance file: "per-channel 0-255" or "pixels 0-9999999"; false when it is neither.
bool parseToleranceLine(const WordLine& line, bool& isPerChannel, long& number)
{
    // Set even when the line is then refused, because readTolerance uses it to pick a flag before
    // it looks at the result. The line must hold at least one word.
    isPerChannel = line.words[0] == "per-channel";
    if (line.words.size() != 2 || (!isPerChannel && line.words[0] != "pixels")) {
        return false;
    }
    const std::string& text = line.words[1];
    // The length is checked before std::stol, which therefore cannot overflow. For per-channel,
    // 0255 is refused here for its four digits, while 256 gets through and fails the range below.
    if (text.empty() || text.size() > (isPerChannel ? 3U : 7U) ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    number = std::stol(text);
    return number <= (isPerChannel ? 255 : 9999999);
}

}  // namespace

std::vector<State> storedStates(std::string& why)
{
    std::vector<State> states;
    if (!readStates(kPictures + "/states.txt", states, why)) {
        // Drops whatever was read before the error, so a caller never gets part of the list.
        states.clear();
    }
    return states;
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
        // A reference, so that setting seen below marks the right kind of line and a repeat of it
        // is caught.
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
            // Stored as each line is read, so a later bad line returns false with tolerance
            // already partly changed.
            tolerance.perChannel = static_cast<int>(number);
        } else {
            tolerance.budget = number;
        }
    }
    // Both lines are required; when neither is there, the message names per-channel.
    if (!perChannelSeen || !pixelsSeen) {
        why = path + ": no " + (perChannelSeen ? "pixels" : "per-channel") + " line";
        return false;
    }
    return true;
}

std::string storedPicturePath(const std::string& state) { return kPictures + "/" + state + ".png"; }

std::string asTestName(std::string stateName)
{
    // Turns moon-90 into moon_90. Two states that differ only in - and _ would get the same test
    // name.
    std::replace(stateName.begin(), stateName.end(), '-', '_');
    return stateName;
}

std::string recordedRenderer()
{
    std::ifstream file(kPictures + "/renderer.txt");
    std::string name;
    std::getline(file, name);
    return name;
}

::testing::AssertionResult looksAsStored(const Image& seen, const std::string& state, const std::string& renderer)
{
    return looksAsStoredAt(seen, storedPicturePath(state), state, renderer);
}

::testing::AssertionResult looksAsStoredAt(const Image& seen, const std::string& path, const std::string& name,
                                           const std::string& renderer)
{
    Image expected;
    if (!readPng(path, expected)) {
        return ::testing::AssertionFailure() << "cannot read the stored picture " << path;
    }
    const bool sameRenderer = renderer == recordedRenderer();
    PictureTolerance tolerance;
    std::string why;
    // On the recorded renderer the file is not read, and tolerance stays as constructed.
    if (!sameRenderer && !readTolerance(kPictures + "/tolerance.txt", tolerance, why)) {
        return ::testing::AssertionFailure() << why;
    }
    std::filesystem::create_directories(kDiffs);
    ::testing::AssertionResult result = matchesPicture(seen, expected, tolerance, kDiffs + "/" + name);
    if (!result) {
        result << " (" << name << ", compared " << (sameRenderer ? "exactly" : "within tolerance") << " on " << renderer
               << ")";
    }
    return result;
}
