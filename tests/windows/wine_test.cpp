// The Windows build, orrery.exe, run by Wine on a private X server and driven as a user would drive it; what Wine
// hands to X shows what the program gave Windows. Wine draws through the same Mesa renderer as the Linux build, so
// the pictures are those stored for the Linux build.
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "program_fixture.h"
#include "renderer.h"
#include "stored_pictures.h"

namespace {

// Wine names a program's windows after its executable.
constexpr char kWineInstance[] = "orrery.exe";

// The icon Wine hands to X is one Windows drew from the executable's icon at this size; it may round the colours.
constexpr int kIconSize = 32;         // pixels, as wide as high
constexpr int kIconTolerance = 2;     // per channel, alpha included, 0 … 255
constexpr double kEndTimeout = 10.0;  // seconds for Wine to end the program

// Stored states that show, between them, every key at work, the near and the far plane, and a resize.
constexpr const char* kStates[] = {"rest", "mixed", "near-cut", "far-cut", "wide"};

// A setting from the environment when it names one, so that the installer's test can run an installed copy in a
// prefix of its own; else the build's.
std::string chosen(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}

Launch onWine()
{
    Launch launch;
    launch.program = ORRERY_WINE;
    launch.args = {chosen("ORRERY_WINDOWS_EXE", ORRERY_WINDOWS_EXE)};
    // What the program does inside Wine cannot be recorded: Wine reaches GL through pointers of its own.
    launch.record = false;
    // Without .NET and a browser engine, which the program does not use: Wine would offer to download them.
    launch.environment = {"WINEPREFIX=" + chosen("ORRERY_WINE_PREFIX", ORRERY_WINE_PREFIX), "WINEDEBUG=-all",
                          "WINEDLLOVERRIDES=mscoree,mshtml="};
    return launch;
}

// The entry of _NET_WM_ICON for a size (width, height, then the pixels); empty when there is none.
std::vector<unsigned long> iconOfSize(const std::vector<unsigned long>& icon, int size)
{
    for (std::size_t at = 0; at + 2 <= icon.size();) {
        const std::size_t pixels = icon[at] * icon[at + 1];
        if (at + 2 + pixels > icon.size()) {
            break;
        }
        if (icon[at] == static_cast<unsigned long>(size) && icon[at + 1] == static_cast<unsigned long>(size)) {
            return {icon.begin() + static_cast<long>(at) + 2, icon.begin() + static_cast<long>(at + 2 + pixels)};
        }
        at += 2 + pixels;
    }
    return {};
}

// Frames cannot be counted inside Wine, so a test waits for pictures it knows: the stored ones.
Image storedPicture(const std::string& state)
{
    Image picture;
    readPng(storedPicturePath(state), picture);
    return picture;
}

// Starts orrery.exe under Wine and waits until it shows its first frame, the stored picture at rest: by then it has
// taken its title and reads keys.
class WineTest : public ProgramTest {
protected:
    void startOnWine()
    {
        start(onWine(), kWineInstance);
        const Image rest = storedPicture("rest");
        ASSERT_TRUE(samePicture(waitForPicture(x(), window(), rest, kWindowTimeout), rest)) << "the first frame";
    }
};

TEST_F(WineTest, OpensItsWindowAsItselfAndEndsWithEscape)
{
    startOnWine();
    const Geometry g = geometryOf(x(), window());
    EXPECT_EQ(g.width, 1000) << "the window's client area";
    EXPECT_EQ(g.height, 700) << "the window's client area";

    const Property name = propertyOf(x(), window(), "_NET_WM_NAME");
    EXPECT_EQ(name.type, "UTF8_STRING");
    EXPECT_EQ(name.bytes, kWindowTitleUtf8) << "the title Windows holds, as Wine hands it on";

    const std::vector<unsigned long> icon = iconOfSize(propertyOf(x(), window(), "_NET_WM_ICON").items, kIconSize);
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(kIconSize * kIconSize)) << "no icon of " << kIconSize << " pixels";
    EXPECT_TRUE(matchesInstalledIcon(icon, kIconSize, kIconTolerance));

    session.press(XK_Escape);
    expectExitZero(kEndTimeout, "Escape");
}

class WinePictureTest : public WineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WinePictureTest, LooksAsOnLinux)
{
    std::string why;
    const std::vector<State> states = storedStates(why);
    const auto state = std::find_if(states.begin(), states.end(), [](const State& s) { return s.name == GetParam(); });
    ASSERT_NE(state, states.end()) << "no stored state " << GetParam() << why;
    const Image expected = storedPicture(state->name);
    ASSERT_GT(expected.width, 0) << "cannot read " << storedPicturePath(state->name);

    startOnWine();
    session.take(state->steps);
    // A wrong picture never comes; the right one ends the wait.
    const Image seen = waitForPicture(x(), window(), expected, kPictureTimeout);
    EXPECT_TRUE(looksAsStored(seen, state->name, rendererOn(session.server().display())));
}

INSTANTIATE_TEST_SUITE_P(Stored, WinePictureTest, ::testing::ValuesIn(kStates),
                         [](const auto& test) { return asTestName(test.param); });

}  // namespace
