#include "stored_pictures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

const std::string kPictures = ORRERY_PICTURES_DIR;
const std::string kDiffs = ORRERY_PICTURE_DIFFS_DIR;

// Off the renderer the pictures were made with, edges and shading may round differently: a few levels per channel
// everywhere, and a few pixels beyond that. One wrong figure of the model changes hundreds of pixels by far more.
constexpr PictureTolerance kOtherRenderer{8, 40};

}  // namespace

std::vector<State> storedStates(std::string& why)
{
    std::vector<State> states;
    readStates(kPictures + "/states.txt", states, why);
    return states;
}

std::string storedPicturePath(const std::string& state) { return kPictures + "/" + state + ".png"; }

std::string asTestName(std::string stateName)
{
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
    std::filesystem::create_directories(kDiffs);
    ::testing::AssertionResult result =
        matchesPicture(seen, expected, sameRenderer ? PictureTolerance{} : kOtherRenderer, kDiffs + "/" + name);
    if (!result) {
        result << " (" << name << ", compared " << (sameRenderer ? "exactly" : "within tolerance") << " on " << renderer
               << ")";
    }
    return result;
}
