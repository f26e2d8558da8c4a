/*
 * Checks how key, mouse and typing events become the state that game code reads. The IO_On
 * handlers collect events between steps, and IO_UpdateStep turns them into the values that
 * IO_Check, IO_Button and IO_Get report. Pressed, released and wheel flags last one step, while
 * held keys and buttons stay until their release. All of this is global state, so IO_Init runs
 * before and after each test to keep one from leaking into the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "Files/IO/IO_Input.h"

namespace {

class InputState : public ::testing::Test {
protected:
    // The runner's first step has run: its poll took over what game code had set before.
    void SetUp() override {
        IO_Init();
        IO_UpdateStep();
    }
    void TearDown() override { IO_Init(); }
    static void Type(char16_t c) { IO_OnChar(uint16_t(c)); }
    static void TypeMany(int count, char16_t c) {
        for (int i = 0; i < count; ++i) Type(c);
    }
};

constexpr int kA = 'A', kB = 'B';

TEST_F(InputState, KeyEdgesHoldForOneStep) {
    IO_OnKeyDown(kA, 0, 0);
    IO_UpdateStep();
    EXPECT_TRUE(IO_CheckKeyPressed(kA));
    EXPECT_TRUE(IO_CheckKey(kA));
    EXPECT_EQ(IO_GetKey(), kA);
    IO_OnKeyDown(kA, 0, 1);  // auto-repeat
    IO_UpdateStep();
    EXPECT_FALSE(IO_CheckKeyPressed(kA));
    EXPECT_TRUE(IO_CheckKey(kA));
    IO_OnKeyUp(kA, 0);
    IO_UpdateStep();
    EXPECT_TRUE(IO_CheckKeyReleased(kA));
    EXPECT_FALSE(IO_CheckKey(kA));
    EXPECT_EQ(IO_GetKey(), 0);
    IO_UpdateStep();
    EXPECT_FALSE(IO_CheckKeyReleased(kA));
}

TEST_F(InputState, PressAndReleaseBetweenStepsShowBothEdgesButNotDown) {
    IO_OnKeyDown(kA, 0, 0);
    // Both events fall before one step. The release ends the held state but does not take back the
    // press, so a quick tap is not lost.
    IO_OnKeyUp(kA, 0);
    IO_UpdateStep();
    EXPECT_TRUE(IO_CheckKeyPressed(kA));
    EXPECT_TRUE(IO_CheckKeyReleased(kA));
    EXPECT_FALSE(IO_CheckKey(kA));
}

TEST_F(InputState, RepeatsFollowLastKeyAndReleasingTheLastKeyClearsKeyboardKey) {
    IO_OnKeyDown(kA, 0, 0);
    IO_OnKeyDown(kB, 0, 0);
    // The repeat of A comes after the press of B, so A becomes the last key again although it was
    // pressed first.
    IO_OnKeyDown(kA, 0, 1);
    IO_UpdateStep();
    EXPECT_EQ(IO_GetLastKey(), kA);
    IO_OnKeyDown(kB, 0, 1);
    IO_OnKeyUp(kB, 0);
    IO_UpdateStep();
    EXPECT_EQ(IO_GetKey(), 0) << "A is still down, but keyboard_key was the released B";
    EXPECT_EQ(IO_GetLastKey(), kB);
    EXPECT_TRUE(IO_CheckKey(kA));
}

TEST_F(InputState, MouseButtonsAndWheel) {
    IO_OnMouseDown(1, 10, 20);
    IO_OnMouseUp(1, 10, 20);
    IO_UpdateStep();
    EXPECT_FALSE(IO_ButtonPressed(1, 0)) << "a click between polls is a release only";
    EXPECT_TRUE(IO_ButtonReleased(1, 0));
    EXPECT_EQ(PointerEventsLive[0].flags, 0u);

    IO_OnMouseDown(1, 5, 6);
    // The live pointer entry changes inside the handler, without waiting for a step, unlike the
    // button state below.
    EXPECT_EQ(PointerEventsLive[0].flags, 0x80000003u);
    IO_OnMouseDown(2, 5, 6);
    IO_UpdateStep();
    EXPECT_TRUE(IO_ButtonPressed(2, 0));
    EXPECT_EQ(IO_GetMouseButton(0), 2);
    // Button 2 was the newest and its release gives 0; the value does not fall back to button 1,
    // which is still held.
    IO_OnMouseUp(2, 5, 6);
    IO_UpdateStep();
    EXPECT_EQ(IO_GetMouseButton(0), 0) << "left is still held";
    EXPECT_TRUE(IO_ButtonDown(1, 0));
    EXPECT_EQ(IO_GetMouseLastButton(0), 2);

    bool handled = false;
    IO_OnWheelUp(0, 0, 0, &handled);
    EXPECT_TRUE(handled);
    IO_UpdateStep();
    EXPECT_TRUE(IO_WheelUp(0));
    EXPECT_FALSE(IO_WheelDown(0));
    IO_UpdateStep();
    EXPECT_FALSE(IO_WheelUp(0));
}

TEST_F(InputState, KeyboardStringKeepsAtMost1023TypedCharacters) {
    TypeMany(1023, 'a');
    // The 1024th typed character finds the string full, so it is cut to a single character before
    // b is added, leaving ab. The next 1021 fit: 2 + 1021 = 1023.
    Type('b');
    IO_UpdateStep();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "ab");
    TypeMany(1021, 'c');
    IO_UpdateStep();
    EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1023u);

    // The setter keeps up to 1024 characters, one more than typing reaches. The next typed
    // character then cuts the string down as before, giving xy.
    IO_SetKeyboardString(std::string(2000, 'x').c_str());
    EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1024, 'x'));
    Type('y');
    IO_UpdateStep();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "xy");
}

TEST_F(InputState, ControlCharactersAndUnicodeInKeyboardString) {
    // Backspace on an empty string does nothing and the tab is not added, yet both count for the
    // last character.
    Type(8);
    Type(9);
    IO_UpdateStep();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "");
    EXPECT_EQ(IO_GetLastChar(), 9);
    // Characters arrive as UTF-16 units and are read back as UTF-8, two bytes for the first and
    // three for the second. The final 8 removes the z.
    Type(u'é');
    Type(u'€');
    Type('z');
    Type(8);
    IO_UpdateStep();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(IO_GetLastChar(), 8);
    IO_SetKeyboardString("\xE2\x82\xAC!");
    IO_UpdateStep();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "\xE2\x82\xAC!");
    IO_SetKeyboardString("\xE2\x82");  // cut short by the terminator
    // The length counts characters and not bytes: the two bytes of the broken sequence make one,
    // and decoding stops at the terminator.
    EXPECT_EQ(KeyboardStringLength, 1u);
}

TEST_F(InputState, SettersLastAsTheyShould) {
    IO_OnKeyDown(kA, 0, 0);
    IO_UpdateStep();
    IO_SetKey(kB);
    EXPECT_EQ(IO_GetKey(), kB);
    IO_UpdateStep();
    EXPECT_EQ(IO_GetKey(), kA) << "keyboard_key set by the game lasts for the rest of the step";
    // The last key set by the game survives the step, while keyboard_key drops to 0 although A was
    // not released.
    IO_SetLastKey(kB);
    IO_UpdateStep();
    EXPECT_EQ(IO_GetLastKey(), kB);
    EXPECT_EQ(IO_GetKey(), 0);
}

TEST_F(InputState, ValuesSetBeforeTheFirstStepSurviveIt) {
    // Goes back to the state before the first step, undoing the step that SetUp has already run.
    IO_Init();
    IO_SetKeyboardString("ready");
    IO_SetLastChar('r');
    IO_UpdateStep();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "ready");
    EXPECT_EQ(IO_GetLastChar(), 'r');
}

TEST_F(InputState, KeyMapAndRanges) {
    // 300 lies past the 256 key codes, so a key mapped there is dropped and does not become the
    // last key either.
    IO_SetKeyMap(kA, 300);
    IO_OnKeyDown(kA, 0, 0);
    IO_UpdateStep();
    EXPECT_FALSE(IO_CheckKey(kA));
    EXPECT_EQ(IO_GetLastKey(), 0);
    // The map is applied once: B gives A, even though A itself still leads to 300.
    IO_SetKeyMap(kB, kA);
    IO_OnKeyDown(kB, 0, 0);
    IO_UpdateStep();
    EXPECT_TRUE(IO_CheckKey(kA));
    // A code outside the table comes back unchanged.
    EXPECT_EQ(IO_GetKeyMap(400), 400);
    IO_ResetKeyMap();
    EXPECT_EQ(IO_GetKeyMap(kA), kA);

    EXPECT_FALSE(IO_CheckKey(256));
    EXPECT_FALSE(IO_CheckKey(-1));
    EXPECT_EQ(IO_GetMouseButton(10), 0);
    EXPECT_FALSE(IO_ButtonDown(4, 0));
    // Pointer indices run from 0 to 9, so this call is ignored and the next one uses the last
    // valid index.
    IO_SetMouseButton(2, 10);
    IO_SetMouseButton(2, 9);
    EXPECT_EQ(IO_GetMouseButton(9), 2);
}

TEST_F(InputState, ClearForgetsWhatClosedADialog) {
    IO_OnKeyDown(kA, 0, 0);
    IO_OnMouseDown(1, 0, 0);
    Type('q');
    IO_UpdateStep();
    // Takes effect at once, without a step, on state that the step above had already taken over.
    IO_Clear();
    EXPECT_FALSE(IO_CheckKey(kA));
    EXPECT_FALSE(IO_ButtonDown(1, 0));
    EXPECT_EQ(IO_GetMouseButton(0), 0);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "");
    IO_UpdateStep();
    EXPECT_FALSE(IO_CheckKey(kA)) << "the raw copy was cleared too";
}

}  // namespace
