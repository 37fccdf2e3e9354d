// What a user sees, in the states stored beside this file: each was made by scripts/pictures, looked at, and
// checked against the model's figures before it was committed. The program's own tables are not the oracle here.
#include <filesystem>

#include "program_fixture.h"
#include "renderer.h"
#include "stored_pictures.h"

namespace {

std::vector<State> everyStoredState()
{
    std::string why;
    return storedStates(why);
}

TEST(StoredPictures, EveryStateHasItsPicture)
{
    std::string why;
    const std::vector<State> states = storedStates(why);
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_FALSE(states.empty()) << "no stored states";
    for (const State& state : states) {
        EXPECT_TRUE(std::filesystem::exists(storedPicturePath(state.name))) << state.name;
    }
    EXPECT_FALSE(recordedRenderer().empty()) << "no renderer recorded beside the pictures";
}

class PictureTest : public ProgramTest, public ::testing::WithParamInterface<State> {};

TEST_P(PictureTest, LooksAsStored)
{
    const State& state = GetParam();
    Launch launch;
    launch.countFrames = true;
    start(launch);
    const Image seen = driveTo(x, window, program, state.steps, kPictureTimeout);
    ASSERT_GT(seen.width, 0) << "no steady picture after the steps";
    EXPECT_TRUE(looksAsStored(seen, state.name, rendererOn(server.display)));
}

INSTANTIATE_TEST_SUITE_P(Stored, PictureTest, ::testing::ValuesIn(everyStoredState()),
                         [](const auto& test) { return asTestName(test.param.name); });

}  // namespace
