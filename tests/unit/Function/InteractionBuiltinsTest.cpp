/*
 * Feeds made-up keyboard, mouse and joystick input to the engine and checks what the interaction
 * built-ins answer when called by name. Keyboard and mouse events go in through the IO_On
 * functions and become visible to the built-ins after IO_UpdateStep, so each test makes that call
 * between an event and its checks. Joystick tests go through a virtual SDL device instead. The
 * remaining tests call helper functions directly with tables of inputs: process priority, locale
 * codes and dialog texts.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "Files/Debug/Dialog.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Vornak.h"
#include "Files/Function/Win32/Function_WindowsM.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_Joystick.h"
#include "Platform/MemoryManager.h"
#include "unit/Function/FunctionFixture.h"

namespace {

// Input state is global, so the fixture clears it on both sides of a test. IO_UpdateStep follows
// each IO_Clear so that the step's view is empty too, not just the pending events.
class InteractionBuiltins : public BuiltinTest {
protected:
    InteractionBuiltins() : BuiltinTest({InitInteractionFunctions, InitVornakFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        IO_ResetKeyMap();
        IO_Clear();
        IO_UpdateStep();
    }
    void TearDown() override {
        IO_Clear();
        IO_UpdateStep();
        BuiltinTest::TearDown();
    }
};

TEST_F(InteractionBuiltins, KeyboardCheckTakesNoKeyAnyKeyAndKeyCodes) {
    // Code 0 asks the opposite question: it is 1 exactly while no key is down, and turns 0 after
    // the key press below.
    EXPECT_EQ(RealOf("keyboard_check", {0}), 1);  // vk_nokey: nothing is held
    EXPECT_EQ(RealOf("keyboard_check", {1}), 0);
    IO_OnKeyDown(65, 0, 0);
    IO_UpdateStep();
    EXPECT_EQ(RealOf("keyboard_check", {0}), 0);
    EXPECT_EQ(RealOf("keyboard_check", {1}), 1);  // vk_anykey
    EXPECT_EQ(RealOf("keyboard_check", {65}), 1);
    EXPECT_EQ(RealOf("keyboard_check_pressed", {65}), 1);
    // Codes outside the key range, above or below, read as not held.
    EXPECT_EQ(RealOf("keyboard_check", {300}), 0);
    EXPECT_EQ(RealOf("keyboard_check", {-5}), 0);
}

TEST_F(InteractionBuiltins, MouseButtonsOfDeviceZeroOnly) {
    IO_OnMouseDown(3, 10, 10);  // the middle button
    IO_UpdateStep();
    // With one button down, -1 matches whichever it is, and 0 would need none to be down.
    EXPECT_EQ(RealOf("mouse_check_button", {-1}), 1);  // mb_any
    EXPECT_EQ(RealOf("mouse_check_button", {0}), 0);   // mb_none
    EXPECT_EQ(RealOf("mouse_check_button", {3}), 1);
    EXPECT_EQ(RealOf("mouse_check_button", {1}), 0);
    EXPECT_EQ(RealOf("mouse_check_button", {4}), 0);
    EXPECT_EQ(RealOf("device_mouse_check_button", {0, 3}), 1);
    EXPECT_EQ(RealOf("Vornak_MouseCheckButton", {0, 3}), 1);
    EXPECT_EQ(RealOf("device_mouse_check_button", {1, 3}), 0);  // only device 0 gets input
    // Device 1 has nothing pressed, so the "no button" question is true for it although device 0
    // holds the middle button.
    EXPECT_EQ(RealOf("device_mouse_check_button", {1, 0}), 1);
    IO_OnMouseUp(3, 10, 10);
    IO_UpdateStep();
    // In the step after the release, the button counts as released and no longer as held.
    EXPECT_EQ(RealOf("mouse_check_button_released", {3}), 1);
    EXPECT_EQ(RealOf("mouse_check_button", {0}), 1);
}

TEST_F(InteractionBuiltins, UnsupportedDialogsSaySoAndGiveTheirResult) {
    std::string printed = Console([&] { EXPECT_EQ(Text("get_directory", {Str("d")}), ""); });
    // The whole output is compared, spelling and line end included, so these messages cannot be
    // reworded without changing the test.
    EXPECT_EQ(printed, "get_directory(dname) not implemented.\n");
    printed = Console([&] { EXPECT_EQ(RealOf("show_message_ext", {0, 0, 0, 0}), 1); });
    EXPECT_EQ(printed, "show_message_ext(str,but1,but2,but3) not impleneted\n");
    printed = Console([&] { RealOf("message_size", {1, 2}); });
    EXPECT_EQ(printed, "message_size(w,h)not impleneted\n");
}

TEST(ProgramPriority, RoundedArgumentsPickTheNiceness) {
    // A higher priority means a lower niceness. Values outside -3 to 3 are not clamped to the
    // nearest end but fall back to 0, as 7 and -4 show.
    const struct {
        int priority, nice;
    } kCases[] = {{-3, 19}, {-2, 10}, {-1, 5}, {0, 0}, {1, -5}, {2, -10}, {3, -20}, {7, 0}, {-4, 0}};
    for (const auto& c : kCases) EXPECT_EQ(ProgramPriority_Nice(c.priority), c.nice) << c.priority;
}

TEST(PlatformLanguage, LocaleLanguagesMapOntoTheTable) {
    // Several locales share one code: nb and nn both give no, and sr joins hr. The C locale counts
    // as English, while languages outside the table and an empty name give "--".
    const struct {
        const char* locale;
        const char* code;
    } kCases[] = {{"da", "da"}, {"km", "kh"}, {"nb", "no"}, {"nn", "no"}, {"sr", "hr"}, {"hr", "hr"},
                  {"hsb", "dsb"}, {"dsb", "dsb"}, {"C", "en"}, {"fil", "fil"}, {"fa", "--"}, {"xx", "--"},
                  {"", "--"}};
    for (const auto& c : kCases) EXPECT_STREQ(Platform_LanguageCode(c.locale), c.code) << c.locale;
}

TEST(PlatformLanguage, TheUserLocaleGivesLanguageAndRegion) {
    const char* saved = std::getenv("LC_ALL");
    // setenv may invalidate the pointer from getenv, so the old value is copied before the first
    // change.
    std::string keep = saved ? saved : "";
    // The language ends at the underscore and the region at the dot, so encoding and modifier are
    // dropped: "ca" and "ES".
    setenv("LC_ALL", "ca_ES.UTF-8@valencia", 1);
    EXPECT_STREQ(Platform_GetLanguage(), "ca");
    char* region = Platform_GetRegion();
    EXPECT_STREQ(region, "ES");
    // The region text belongs to the caller and is freed after each call, even when it is empty.
    MemoryManager::Free(region);
    setenv("LC_ALL", "C", 1);
    EXPECT_STREQ(Platform_GetLanguage(), "en");
    region = Platform_GetRegion();
    EXPECT_STREQ(region, "");
    MemoryManager::Free(region);
    // A variable that was not set is removed again, since leaving it set to an empty text would be
    // a different state.
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(Platform_GetDpiX(), 96);
    EXPECT_GT(Platform_GetOSVersion(), 65536);  // every kernel we run on is 2.6 or later
}

TEST(DialogTexts, SaveDialogsProposeTheFirstPatternsExtension) {
    // Filters alternate descriptions and patterns, separated by bars. The extension comes from the
    // first pattern of the first pair: "*.jpg;*.png" gives "jpg". A wildcard extension, a missing
    // pattern or a pattern without a dot gives an empty text.
    const struct {
        const char* filter;
        const char* extension;
    } kCases[] = {{"Text|*.txt|All|*.*", "txt"}, {"Images|*.png", "png"}, {"Pictures|*.jpg;*.png", "jpg"},
                  {"All|*.*", ""}, {"All", ""}, {"", ""}, {"Make|Makefile", ""}};
    for (const auto& c : kCases) EXPECT_EQ(Dialog_DefaultExtension(c.filter), c.extension) << c.filter;
}

TEST(DialogTexts, LongTextsAreCutBetweenCharacters) {
    EXPECT_EQ(Dialog_CutText(nullptr, 4), "");
    EXPECT_EQ(Dialog_CutText("abcdef", 4), "abcd");
    // The limit counts bytes. This é takes two, C3 and A9, so a limit of 3 would keep only its
    // first byte; the cut moves back to "ab".
    EXPECT_EQ(Dialog_CutText("ab\xC3\xA9z", 3), "ab");  // é would be split
    EXPECT_EQ(Dialog_CutText("ab\xC3\xA9z", 4), "ab\xC3\xA9");
}

// A virtual joystick of SDL stands in for a real one.
class VirtualJoystick : public InteractionBuiltins {
protected:
    void SetUp() override {
        InteractionBuiltins::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // Six axes, twelve buttons and one hat; the first test below expects these counts back.
        m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 1);
        ASSERT_GE(m_index, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_index);
        ASSERT_NE(m_joystick, nullptr);
        // Detection must follow the attach, or the engine would not see the device.
        Joystick_Detect();
    }
    void TearDown() override {
        Joystick_Close();
        // TearDown also runs when an assertion in SetUp failed, so the handle may still be null.
        if (m_joystick) SDL_JoystickClose(m_joystick);
        SDL_JoystickDetachVirtual(m_index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        InteractionBuiltins::TearDown();
    }
    // SDL applies virtual values at its next joystick update, not at once.
    void Stick(int16_t x, int16_t y, uint8_t hat) {
        SDL_JoystickSetVirtualAxis(m_joystick, 0, x);
        SDL_JoystickSetVirtualAxis(m_joystick, 1, y);
        SDL_JoystickSetVirtualHat(m_joystick, 0, hat);
    }
    int m_index = -1;
    SDL_Joystick* m_joystick = nullptr;
};

TEST_F(VirtualJoystick, PositionsDirectionsAndTheHat) {
    EXPECT_EQ(RealOf("joystick_exists", {1}), 1);
    EXPECT_EQ(RealOf("joystick_exists", {2}), 0);
    EXPECT_EQ(RealOf("joystick_axes", {1}), 6);
    EXPECT_EQ(RealOf("joystick_buttons", {1}), 12);
    EXPECT_EQ(RealOf("joystick_has_pov", {1}), 1);
    EXPECT_LE(Text("joystick_name", {Num(1)}).size(), 32u);

    Stick(-1, -1, SDL_HAT_CENTERED);  // -1 is 32,767 on the 0 to 65,535 scale: the centre
    EXPECT_EQ(RealOf("joystick_direction", {1}), 101);
    EXPECT_EQ(RealOf("joystick_pov", {1}), -1);
    // The position is the scaled axis divided by 32,767, minus 1: 32,767 / 32,767 - 1 is exactly
    // 0.
    EXPECT_EQ(RealOf("joystick_xpos", {1}), 0);

    Stick(-32768, -32768, SDL_HAT_RIGHT);  // fully up and left
    EXPECT_EQ(RealOf("joystick_direction", {1}), 103);
    EXPECT_EQ(RealOf("joystick_xpos", {1}), -1);
    // Hat angles run clockwise from up: right is 90, and down-left is 225.
    EXPECT_EQ(RealOf("joystick_pov", {1}), 90);

    Stick(32767, 32767, SDL_HAT_LEFTDOWN);  // down and right: 65,535 / 32,767 - 1
    EXPECT_EQ(RealOf("joystick_direction", {1}), 99);
    // The full range is odd, so the far end is slightly above 1, about 1.00003.
    EXPECT_DOUBLE_EQ(RealOf("joystick_ypos", {1}), 65535.0 / 32767.0 - 1.0);
    EXPECT_EQ(RealOf("joystick_pov", {1}), 225);

    SDL_JoystickSetVirtualButton(m_joystick, 2, 1);
    // Built-ins count buttons and joysticks from 1, SDL from 0: SDL button 2 is button 3 here.
    EXPECT_EQ(RealOf("joystick_check_button", {1, 3}), 1);
    EXPECT_EQ(RealOf("joystick_check_button", {1, 2}), 0);
    EXPECT_EQ(RealOf("joystick_check_button", {1, 33}), 0);
    SJoystickState state;
    ASSERT_TRUE(Joystick_Read(0, &state));
    // Bit n stands for SDL button n, so button 2 alone gives 1 << 2 = 4.
    EXPECT_EQ(state.buttons, 4u);
}

TEST_F(InteractionBuiltins, NoJoystickReadsAsAbsent) {
    // An absent joystick answers like a centred one, so only joystick_exists and the empty name
    // tell them apart here.
    EXPECT_EQ(RealOf("joystick_exists", {1}), 0);
    EXPECT_EQ(RealOf("joystick_direction", {1}), 101);
    EXPECT_EQ(RealOf("joystick_pov", {1}), -1);
    EXPECT_EQ(RealOf("joystick_xpos", {1}), 0);
    EXPECT_EQ(Text("joystick_name", {Num(1)}), "");
}

}  // namespace
