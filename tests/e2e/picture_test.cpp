// What a user sees, in the states stored beside this file: each was made by scripts/pictures, looked at, and
// checked against the model's figures before it was committed. The program's own tables are not the oracle here.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "program_fixture.h"
#include "renderer.h"
#include "steps.h"

namespace {

const std::string kPictures = ORRERY_PICTURES_DIR;
const std::string kDiffs = ORRERY_PICTURE_DIFFS_DIR;

// Off the renderer the pictures were made with, edges and shading may round differently: a few levels per channel
// everywhere, and a few pixels beyond that. One wrong figure of the model changes hundreds of pixels by far more.
constexpr PictureTolerance kOtherRenderer{8, 40};

std::vector<State> storedStates(std::string& why)
{
    std::vector<State> states;
    readStates(kPictures + "/states.txt", states, why);
    return states;
}

std::vector<State> storedStates()
{
    std::string why;
    return storedStates(why);
}

std::string recordedRenderer()
{
    std::ifstream file(kPictures + "/renderer.txt");
    std::string name;
    std::getline(file, name);
    return name;
}

TEST(StoredPictures, EveryStateHasItsPicture)
{
    std::string why;
    const std::vector<State> states = storedStates(why);
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_FALSE(states.empty()) << "no states in " << kPictures << "/states.txt";
    for (const State& state : states) {
        EXPECT_TRUE(std::filesystem::exists(kPictures + "/" + state.name + ".png")) << state.name;
    }
    EXPECT_FALSE(recordedRenderer().empty()) << "no renderer recorded in " << kPictures << "/renderer.txt";
}

class PictureTest : public ProgramTest, public ::testing::WithParamInterface<State> {};

TEST_P(PictureTest, LooksAsStored)
{
    const State& state = GetParam();
    Image expected;
    ASSERT_TRUE(readPng(kPictures + "/" + state.name + ".png", expected))
        << "cannot read the picture of " << state.name;
    Launch launch;
    launch.countFrames = true;
    start(launch);
    const Image seen = driveTo(x, window, program, state.steps, kPictureTimeout);
    ASSERT_GT(seen.width, 0) << "no steady picture after the steps";

    const std::string renderer = rendererOn(server.display);
    const bool sameRenderer = renderer == recordedRenderer();
    const PictureTolerance tolerance = sameRenderer ? PictureTolerance{} : kOtherRenderer;
    std::filesystem::create_directories(kDiffs);
    EXPECT_TRUE(matchesPicture(seen, expected, tolerance, kDiffs + "/" + state.name))
        << state.name << ", compared " << (sameRenderer ? "exactly" : "within tolerance") << " on " << renderer;
}

// A state's name as a test's name, which may hold only letters, digits and underscores.
std::string testName(const ::testing::TestParamInfo<State>& param)
{
    std::string name = param.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Stored, PictureTest, ::testing::ValuesIn(storedStates()), testName);

}  // namespace
