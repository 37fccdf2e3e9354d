#include "program_fixture.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using KeysTest = ProgramTest;

// Each key with the key that undoes it from the start.
struct KeyPair {
    KeySym key;
    KeySym undo;
};

constexpr KeyPair kStepKeys[] = {
    {XK_d, XK_D}, {XK_D, XK_d}, {XK_y, XK_Y}, {XK_Y, XK_y}, {XK_a, XK_w}, {XK_A, XK_W}, {XK_w, XK_a}, {XK_W, XK_A},
};

TEST_F(KeysTest, EachSteppingKeyChangesThePictureAndItsOppositeRestoresIt)
{
    start();
    for (const KeyPair& pair : kStepKeys) {
        const Image changed = drive({{.key = pair.key}});
        EXPECT_FALSE(samePicture(changed, startPicture)) << "key " << XKeysymToString(pair.key) << " changed nothing";
        const Image back = drive({{.key = pair.undo}});
        EXPECT_TRUE(samePicture(back, startPicture))
            << XKeysymToString(pair.key) << " then " << XKeysymToString(pair.undo);
    }
}

TEST_F(KeysTest, OtherCharacterKeysLeaveThePictureAsItWas)
{
    start();
    session.type("x 7q.");
    EXPECT_TRUE(samePicture(caughtUpPicture(), startPicture));
}

// The server's US keyboard has no key for é: the harness gives it one, and the program reads it as the character it
// is, which only redraws.
TEST_F(KeysTest, ACharacterTheKeyboardLacksReachesTheProgramAsThatCharacter)
{
    start();
    const long before = program().frames();
    session.type("\xC3\xA9");
    EXPECT_TRUE(samePicture(caughtUpPicture(), startPicture));
    EXPECT_EQ(program().frames(), before + 1) << "no frame: the key did not reach the program as a character";
}

}  // namespace
