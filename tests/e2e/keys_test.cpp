#include "program_fixture.h"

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
        pressKey(x, pair.key);
        const Image changed = waitForChange(x, window, startPicture, kPictureTimeout);
        EXPECT_FALSE(samePicture(changed, startPicture)) << "key " << XKeysymToString(pair.key) << " changed nothing";
        pressKey(x, pair.undo);
        const Image back = waitForPicture(x, window, startPicture, kPictureTimeout);
        EXPECT_TRUE(samePicture(back, startPicture))
            << XKeysymToString(pair.key) << " then " << XKeysymToString(pair.undo);
    }
}

TEST_F(KeysTest, OtherCharacterKeysLeaveThePictureAsItWas)
{
    start();
    // Sent ahead of a key that does change the picture: once that change shows, these have been handled.
    typeText(x, "x 7q.");
    pressKey(x, XK_d);
    waitForChange(x, window, startPicture, kPictureTimeout);
    pressKey(x, XK_D);
    EXPECT_TRUE(samePicture(waitForPicture(x, window, startPicture, kPictureTimeout), startPicture));
}

}  // namespace
