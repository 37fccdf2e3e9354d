// What a user sees, in the states stored beside this file: each was made by scripts/pictures, looked at, and
// checked against the model's figures before it was committed. The program's own tables are not the oracle here.
#include <algorithm>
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
    start();
    EXPECT_TRUE(looksAsStored(drive(state.steps), state.name, rendererOn(session.server().display())));
}

INSTANTIATE_TEST_SUITE_P(Stored, PictureTest, ::testing::ValuesIn(everyStoredState()),
                         [](const auto& test) { return asTestName(test.param.name); });

// The same on a slow machine, where every frame takes long enough to show a picture taken too early: it would show
// the state before the last step. A key, one back, and a resize.
constexpr const char* kSlowStates[] = {"spin-forward", "orbit-back", "square"};
constexpr const char* kSlowSwaps = "ORRERY_SWAP_DELAY_MS=400";  // milliseconds added to every buffer swap

class SlowPictureTest : public ProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SlowPictureTest, LooksAsStoredWhenEveryFrameIsSlow)
{
    const std::vector<State> states = everyStoredState();
    const auto state = std::find_if(states.begin(), states.end(), [](const State& s) { return s.name == GetParam(); });
    ASSERT_NE(state, states.end()) << "no stored state " << GetParam();
    start({.preload = ORRERY_SLOW_SWAPS, .environment = {kSlowSwaps}});
    EXPECT_TRUE(looksAsStored(drive(state->steps), state->name, rendererOn(session.server().display())));
}

INSTANTIATE_TEST_SUITE_P(Stored, SlowPictureTest, ::testing::ValuesIn(kSlowStates),
                         [](const auto& test) { return asTestName(test.param); });

}  // namespace
