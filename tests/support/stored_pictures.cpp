/*
 * Judges a captured picture against a stored PNG, choosing the strictness by the renderer that
 * drew it. Every check ends in looksAsStoredAt, which loads the PNG and the tolerance and leaves
 * the pixel comparison to matchesPicture.
 */
#include "stored_pictures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

const std::string kPictures = ORRERY_PICTURES_DIR;
const std::string kDiffs = ORRERY_PICTURE_DIFFS_DIR;

}  // namespace

std::vector<State> storedStates(std::string& why)
{
    std::vector<State> states;
    if (!readStates(kPictures + "/states.txt", states, why)) {
        // Drops whatever was read before the failure, so that no caller runs on part of the list.
        states.clear();
    }
    return states;
}

std::string storedPicturePath(const std::string& state) { return kPictures + "/" + state + ".png"; }

std::string asTestName(std::string stateName)
{
    // For example, "a-b" becomes "a_b", so states differing only in these two characters would
    // collide.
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
    // Starts at zero for both limits, which demands an exact match; tolerance.txt is read only
    // when the renderers differ.
    PictureTolerance tolerance;
    std::string why;
    if (!sameRenderer && !readTolerance(kPictures + "/tolerance.txt", tolerance, why)) {
        return ::testing::AssertionFailure() << why;
    }
    // Must precede matchesPicture, which writes its pictures here on a mismatch; an existing
    // folder is no error.
    std::filesystem::create_directories(kDiffs);
    ::testing::AssertionResult result = matchesPicture(seen, expected, tolerance, kDiffs + "/" + name);
    if (!result) {
        result << " (" << name << ", compared " << (sameRenderer ? "exactly" : "within tolerance") << " on " << renderer
               << ")";
    }
    return result;
}
