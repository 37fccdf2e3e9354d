#include "program_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// "태양계" in UTF-8.
constexpr char kTitleUtf8[] = "\xED\x83\x9C\xEC\x96\x91\xEA\xB3\x84";

using WindowTest = ProgramTest;

TEST_F(WindowTest, Opens1000By700AtTheOrigin)
{
    start();
    expectPlainGeometry();
}

TEST_F(WindowTest, NamesItselfInUtf8ForEveryKindOfDesktop)
{
    start();
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        const Property p = propertyOf(x, window, name);
        EXPECT_EQ(p.type, "UTF8_STRING") << name;
        EXPECT_EQ(p.bytes, kTitleUtf8) << name;
    }
    EXPECT_EQ(textPropertyOf(x, window, XA_WM_NAME), kTitleUtf8);
    EXPECT_EQ(textPropertyOf(x, window, XA_WM_ICON_NAME), kTitleUtf8);
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(x, window, &hint), 0);
    EXPECT_STREQ(hint.res_name, "orrery");
    EXPECT_STREQ(hint.res_class, "Orrery");
    XFree(hint.res_name);
    XFree(hint.res_class);
}

TEST_F(WindowTest, EscapeEndsWithStatusZeroAtOnce)
{
    start();
    pressKey(x, XK_Escape);
    const Ending ending = expectExitZero(2.0, "Escape");
    EXPECT_LT(ending.seconds, 1.0);
    RecordProperty("secondsToEnd", std::to_string(ending.seconds));
}

}  // namespace
