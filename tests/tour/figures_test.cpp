// The tour's figures that need no window: each is written here once, and checked both against the code and against
// what docs/how-it-works.md says. A change to the code fails the first check; a change to the page, the second.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "controls/key_action.h"
#include "controls/step_table.h"
#include "scene/body_catalogue.h"
#include "scene/scene_state.h"
#include "shell/reshape.h"
#include "shell/window.h"
#include "tour_page.h"

namespace {

const BodySpec& row(BodyId body)
{
    for (const BodySpec& r : kBodyCatalogue) {
        if (r.body == body) {
            return r;
        }
    }
    return kBodyCatalogue[0];
}

double length(Vec3 v)
{
    const auto x = static_cast<double>(v.x);
    const auto y = static_cast<double>(v.y);
    const auto z = static_cast<double>(v.z);
    return std::sqrt(x * x + y * y + z * z);
}

// The field list fails to compile when a field of a row is renamed (the designated initialisers) or added or taken
// away (the structured binding), so the tour's table of fields must follow.
TEST(TourFigures, TheCatalogueHasTheFieldsAndTheSentinelTheTourNames)
{
    constexpr BodySpec kRow{.body = Sun,
                            .parent = kNoParent,
                            .orbitAxis = {},
                            .offset = {},
                            .spinAxis = {},
                            .colour = {},
                            .radius = 0,
                            .slices = 0,
                            .stacks = 0};
    [[maybe_unused]] const auto& [body, parent, orbitAxis, offset, spinAxis, colour, radius, slices, stacks] = kRow;
    for (const char* field : {"`body`", "`parent`", "`orbitAxis`", "`offset`", "`spinAxis`", "`colour`", "`radius`",
                              "`slices`, `stacks`"}) {
        EXPECT_TRUE(tourSays("| " + std::string(field) + " |"));
    }

    EXPECT_EQ(kNoParent, kBodyCount);
    EXPECT_EQ(int{kNoParent}, 13);
    EXPECT_TRUE(tourSays("Its value is `kBodyCount`, 13"));
    EXPECT_EQ(row(Sun).parent, kNoParent);
}

TEST(TourFigures, TheCatalogueHoldsTheBodiesAsTheTourDescribesThem)
{
    EXPECT_EQ(row(Sun).radius, 0.4);
    EXPECT_TRUE(tourSays("the Sun's radius is 0.4"));
    EXPECT_NEAR(length(row(Planet9).offset), 3.5, 0.05);
    EXPECT_TRUE(tourSays("Planet9, the farthest, stands about 3.5 from the Sun"));

    const BodyId kDrawingOrder[] = {Sun, Planet1, Planet2, Planet3, Moon3, Planet4};
    for (std::size_t i = 0; i < std::size(kDrawingOrder); ++i) {
        EXPECT_EQ(kBodyCatalogue[i].body, kDrawingOrder[i]) << "row " << i;
    }
    EXPECT_TRUE(tourSays("Sun, Planet1, Planet2, Planet3, Moon3, Planet4, and so on"));

    for (const BodySpec& r : kBodyCatalogue) {
        const bool coarse = r.body == Planet3;
        EXPECT_EQ(r.slices, coarse ? 10 : 20) << "body " << int{r.body};
        EXPECT_EQ(r.stacks, coarse ? 8 : 16) << "body " << int{r.body};
        EXPECT_EQ(isMoon(r), r.body == Moon3 || r.body == Moon5 || r.body == Moon6) << "body " << int{r.body};
    }
    EXPECT_TRUE(tourSays("Every body has 20 slices and 16 stacks, except Planet3, which has 10 slices and 8 stacks"));
    EXPECT_EQ(row(Sun).colour.x, 0.8f);
    EXPECT_EQ(row(Sun).colour.y, 0.3f);
    EXPECT_EQ(row(Sun).colour.z, 0.3f);
    EXPECT_TRUE(tourSays("a sphere of its catalogue colour, (0.8, 0.3, 0.3), lit by light 0"));
    EXPECT_EQ(row(Moon3).parent, Planet3);
    EXPECT_EQ(row(Moon5).parent, Planet5);
    EXPECT_EQ(row(Moon6).parent, Planet6);
    EXPECT_TRUE(tourSays("Planet3, Planet5 and Planet6: the planet's seven"));

    // The moon's picture: Moon3 stands 0.15 out along +X from Planet3, which 30 presses of d turn by 90 degrees.
    EXPECT_EQ(row(Moon3).offset.x, 0.15f);
    EXPECT_EQ(row(Moon3).offset.y, 0.0f);
    EXPECT_EQ(row(Moon3).offset.z, 0.0f);
    EXPECT_TRUE(tourSays("from its place 0.15 to the right of Planet3"));
    EXPECT_EQ(kStepTable[Planet3].spinStep, 3);
    EXPECT_TRUE(tourSays("One press of d turns Planet3 by 3°"));
    EXPECT_EQ(30 * kStepTable[Moon3].spinStep, 150);
    EXPECT_TRUE(tourSays("turn Moon3 150°"));
}

TEST(TourFigures, AKeyIsDecidedAndStepsAsTheTourFollowsIt)
{
    EXPECT_EQ(keyAction(121), KeyAction::OrbitForward);
    EXPECT_EQ(keyAction(89), KeyAction::OrbitBackward);
    EXPECT_TRUE(tourSays("(y, code 121; with Shift, Y, 89)"));
    EXPECT_TRUE(tourSays("what the code means: `OrbitForward`"));
    EXPECT_EQ(keyAction(27), KeyAction::Quit);
    EXPECT_TRUE(tourSays("Escape, code 27, is `Quit`"));

    int orbiting = 0;
    for (const BodyStep& step : kStepTable) {
        orbiting += step.orbitStep != 0 ? 1 : 0;
    }
    EXPECT_EQ(orbiting, 12);
    EXPECT_TRUE(tourSays("For each of the 12 bodies that have an orbit"));
    std::int32_t angle = 5;
    stepAngle(angle, -10);
    EXPECT_EQ(angle, -5);
    EXPECT_TRUE(tourSays("(5 − 10 gives −5, not 355)"));
}

// Where the eye stands after a number of presses from the start, as the tour gives it.
struct CameraFigure {
    int presses;       // of w, or of a when negative
    double distance;   // scene units, as the tour rounds it
    double tolerance;  // scene units
    const char* says;  // what the tour says of it
};

constexpr CameraFigure kCameraFigures[] = {
    {40, 3.0, 1e-5, "After 45 presses of y and 40 of w"},
    {60, 2.0, 1e-5, "with the eye 2 from the Sun (60 presses of w)"},
    {80, 1.0, 1e-5, "After 80 presses of w the eye is 1 from the Sun's centre, 0.6 from its surface"},
    {90, 0.4999991, 1e-7, "After 90 presses the eye is 0.5 from the centre (0.4999991, as the floats fall)"},
    {91, 0.45, 1e-5, "From the 91st press (0.45)"},
    {100, -0.00000093, 1e-8, "The 100th press brings the eye to −0.00000093, just past the centre"},
    {109, -0.45, 1e-5, "to the 109th (−0.45) the window is black"},
    {110, -0.5, 1e-5, "After 110 presses (−0.5) the Sun fills the window again"},
    {120, -1.0, 1e-5, "after 120 the eye is 1 past the centre"},
    {-309, 20.45, 1e-4, "After 309 presses of a, with the eye 20.45 from the centre"},
};

TEST(TourFigures, TheCameraStandsWhereTheTourSaysAfterEachNumberOfPresses)
{
    EXPECT_EQ(SceneState{}.cameraDistance, 5.0f);
    EXPECT_EQ(kZoomStep, 0.05);
    EXPECT_TRUE(tourSays("The distance starts at 5. Each press of a or A adds 0.05 to it"));
    for (const CameraFigure& figure : kCameraFigures) {
        SceneState state;
        for (int i = 0; i < std::abs(figure.presses); ++i) {
            moveCamera(state, figure.presses > 0 ? -1 : +1);
        }
        EXPECT_NEAR(state.cameraDistance, figure.distance, figure.tolerance) << figure.presses << " presses";
        EXPECT_TRUE(tourSays(figure.says));
    }

    // Why the window is black from the 91st press to the 109th: the near plane reaches inside the Sun within 0.5.
    EXPECT_EQ(kNearPlane, 0.1);
    EXPECT_DOUBLE_EQ(kNearPlane + row(Sun).radius, 0.5);
    EXPECT_TRUE(tourSays("a near plane 0.1 in front of the eye and a far plane 20 in front of it"));
    EXPECT_EQ(kFarPlane, 20.0);
    EXPECT_EQ(kFieldOfViewDeg, 60.0);
    const double wide = 2.0 *
                        std::atan(std::tan(kFieldOfViewDeg * std::numbers::pi / 360.0) * kWindowWidth / kWindowHeight) *
                        180.0 / std::numbers::pi;
    EXPECT_EQ(std::lround(wide), 79);
    EXPECT_TRUE(tourSays("60° from the bottom of the view to its top"));
    EXPECT_TRUE(tourSays("At 1000 × 700 the view is 79° wide"));

    // A tall narrow window: the same 60° high, and as wide as its aspect makes it.
    const double halfTan = std::tan(kFieldOfViewDeg * std::numbers::pi / 360.0) * 250.0 / 500.0;
    EXPECT_EQ(std::lround(2.0 * std::atan(halfTan) * 180.0 / std::numbers::pi), 32);
    EXPECT_TRUE(tourSays("at 250 × 500 the view is 32° wide"));
    const double reach = static_cast<double>(SceneState{}.cameraDistance) * halfTan;
    EXPECT_NEAR(reach, 1.44, 0.005);
    EXPECT_TRUE(tourSays("it reaches 1.44 to either side of the Sun's centre"));
    EXPECT_EQ(row(Planet4).offset.x, 1.4f);
    EXPECT_LT(row(Planet4).offset.x - static_cast<float>(row(Planet4).radius), reach);
    EXPECT_GT(row(Planet4).offset.x + static_cast<float>(row(Planet4).radius), reach);
    EXPECT_TRUE(tourSays("Planet4, 1.4 from the Sun, is cut by the right edge"));
    EXPECT_GT(row(Planet5).offset.x - static_cast<float>(row(Planet5).radius), reach);
    EXPECT_EQ(row(Moon5).offset.x, -0.4f);
    EXPECT_LT(row(Planet5).offset.x + row(Moon5).offset.x, reach);
    EXPECT_TRUE(tourSays("Moon5, which stands 0.4 nearer the Sun than its planet, shows above Planet4 without it"));
}

TEST(TourFigures, TheWindowAndItsTitleAreAsTheTourSays)
{
    EXPECT_EQ(kWindowWidth, 1000);
    EXPECT_EQ(kWindowHeight, 700);
    EXPECT_TRUE(tourSays("1000 × 700 pixels at (0, 0)"));
    EXPECT_EQ(kWindowX, 0);
    EXPECT_EQ(kWindowY, 0);
    EXPECT_EQ(std::strcmp(kWindowTitle, "\xC5\xC2\xBE\xE7\xB0\xE8"), 0);
    EXPECT_TRUE(tourSays("as the six bytes `C5 C2 BE E7 B0 E8`"));
}

// The files whose text holds a word, under the folders given (from the repository's root), as paths from the root.
std::vector<std::string> filesHolding(const std::string& word, std::initializer_list<const char*> folders)
{
    std::vector<std::string> found;
    for (const char* folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(inRepository(folder))) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream file(entry.path());
            const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            if (text.find(word) != std::string::npos) {
                found.push_back(std::filesystem::relative(entry.path(), inRepository("")).string());
            }
        }
    }
    return found;
}

// The code that relies on the sentinel, as the tour names it: every file of src/, of the GL tests and of the
// benchmarks that tells the Sun or the moons by kNoParent or isMoon is linked where the tour says who relies on it.
TEST(TourFigures, TheTourNamesEveryFileThatReliesOnTheSentinel)
{
    const std::string passage = tourPassage("is not the only code that relies on it", "\n\n");
    ASSERT_FALSE(passage.empty()) << "the tour does not say who relies on kNoParent";
    for (const char* word : {"kNoParent", "isMoon("}) {
        for (const std::string& file : filesHolding(word, {"src", "tests/gl", "bench"})) {
            EXPECT_NE(passage.find("(../" + file + ")"), std::string::npos)
                << file << " holds " << word << ", but the tour does not name it among the code that relies on it";
        }
    }
}

// The reading order names every file of src/, each by its link, and the web toolkit's folder.
TEST(TourLinks, TheReadingOrderNamesEveryFileOfSrc)
{
    const std::string order = tourPassage("### In what order to read the code", "\n## ");
    ASSERT_FALSE(order.empty()) << "the tour gives no order to read the code in";
    EXPECT_NE(order.find("(../src/webgl/)"), std::string::npos) << "the reading order leaves out src/webgl/";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(inRepository("src"))) {
        const std::string file = std::filesystem::relative(entry.path(), inRepository("")).string();
        if (entry.is_regular_file() && file.rfind("src/webgl/", 0) != 0) {
            EXPECT_NE(order.find("(../" + file + ")"), std::string::npos) << "the reading order leaves out " << file;
        }
    }
}

// Every file or folder the tour links to is there: one renamed or moved must take the tour's link with it.
TEST(TourLinks, EveryFileTheTourLinksToIsThere)
{
    const std::vector<std::string> links = tourLinks();
    ASSERT_FALSE(links.empty()) << "the tour links to nothing, or cannot be read";
    for (const std::string& link : links) {
        EXPECT_TRUE(std::filesystem::exists(inRepository(link)))
            << "the tour links to " << link << ", which is not there";
    }
}

// Every link to lines of the code starts on the line that names what its words name, and ends within the file: code
// that moves must take the tour's lines with it.
TEST(TourLinks, EveryLinkToLinesLandsOnWhatItNames)
{
    const std::vector<TourLineLink> links = tourLineLinks();
    ASSERT_FALSE(links.empty()) << "the tour links to no lines of the code, or cannot be read";
    for (const TourLineLink& link : links) {
        std::ifstream file(inRepository(link.file));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        const std::string where =
            link.file + " lines " + std::to_string(link.first) + " to " + std::to_string(link.last);
        if (link.first < 1 || link.first > link.last || static_cast<std::size_t>(link.last) > lines.size()) {
            ADD_FAILURE() << "the tour links to " << where << ", which " << link.file << " (" << lines.size()
                          << " lines) does not have";
            continue;
        }
        const std::string& opening = lines[static_cast<std::size_t>(link.first - 1)];
        EXPECT_NE(opening.find(link.name), std::string::npos)
            << "the tour's link to " << where << " is for " << link.name
            << ", which its first line does not name: " << opening;
    }
}

}  // namespace
