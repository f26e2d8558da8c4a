/*
 * Sends made-up SDL events to a real main window and checks what the input functions, the window
 * functions and RunFlag report. Pushing an event only queues it: PumpMessages delivers it, and
 * IO_UpdateStep then works out what was pressed, held or released in that step. Pressed and
 * released last for one step, so where a test places its steps decides what it sees.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Host/Window/HostWindow.h"
#include "Host/Window/sdl/SdlWindows.h"
#include "Win32/MainWindow.h"
#include "Win32/ZorvexM.h"

namespace {

using namespace HostWindow;

// Events go into SDL's queue, where a real window's events arrive, and reach the input state
// through the pump, the window procedure and a step.
class MainWindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The offscreen driver needs no display, and the 0 keeps a driver already chosen in the
        // environment. SDL reads the variable when its video starts, so it must be set before
        // that.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_TRUE(CreateMainWindow(320, 240));
        // SDL events name their window by this id, so the helpers below put it into each event.
        m_id = SDL_GetWindowID(Sdl::SdlWindowOf(MainWindow_Handle()));
        IO_Init();
        // Uses up the messages from creating the window, so that they do not mix with a test's own
        // events.
        Step();
    }
    void TearDown() override {
        // Also runs after the test that has already closed the window, so it must cope with a
        // window that is gone.
        DestroyMainWindow();
        Step();
        StopVideo();
    }
    void Step() {
        PumpMessages();
        IO_UpdateStep();
    }
    // The modifiers matter for the keypad, whose codes depend on Num Lock; repeat marks the
    // further key-down events of a held key.
    void Key(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = m_id;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    void Text(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = m_id;
        // The event starts zeroed and SDL's text field has a fixed size, so leaving the last byte
        // alone keeps the text terminated.
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }
    void Mouse(Uint32 type, int x, int y, Uint8 button = 0) {
        SDL_Event event{};
        event.type = type;
        // Motion and button data share memory in SDL_Event, so only the part that belongs to the
        // type is filled.
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = m_id;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = m_id;
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    void Wheel(int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = m_id;
        event.wheel.y = y;
        SDL_PushEvent(&event);
    }
    Uint32 m_id = 0;
};

TEST_F(MainWindowInput, ModifierKeysReportTheGenericAndTheSideCode) {
    struct Case {
        SDL_Keycode key;
        int generic, side, otherSide;
    };
    // The codes are Windows virtual keys: 16, 17 and 18 for Shift, Control and Alt on either side,
    // and 160 to 165 for the left and right ones. A right Shift must set 16 and 161 but not 160.
    const Case cases[] = {
        {SDLK_RSHIFT, 16, 161, 160}, {SDLK_LSHIFT, 16, 160, 161},
        {SDLK_RALT, 18, 165, 164},   {SDLK_LALT, 18, 164, 165},
        {SDLK_RCTRL, 17, 163, 162},  {SDLK_LCTRL, 17, 162, 163},
    };
    for (const Case& c : cases) {
        Key(c.key, true);
        Step();
        EXPECT_TRUE(IO_CheckKeyPressed(c.generic)) << c.side;
        EXPECT_TRUE(IO_CheckKeyPressed(c.side)) << c.side;
        EXPECT_FALSE(IO_CheckKey(c.otherSide)) << c.side;
        Key(c.key, false);
        Step();
        EXPECT_TRUE(IO_CheckKeyReleased(c.generic)) << c.side;
        EXPECT_TRUE(IO_CheckKeyReleased(c.side)) << c.side;
        EXPECT_FALSE(IO_CheckKey(c.side)) << c.side;
    }
}

TEST_F(MainWindowInput, KeysMapToVirtualKeyCodes) {
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        int code;
    };
    // Letters and digits use their ASCII codes. Keypad 7 is 0x67 with Num Lock on and 0x24, the
    // Home key, with it off; the keypad point without Num Lock is likewise Delete, 0x2E.
    const Case cases[] = {
        {SDLK_a, 0, 'A'},          {SDLK_7, 0, '7'},         {SDLK_F5, 0, 0x74},
        {SDLK_F13, 0, 0x7C},       {SDLK_SPACE, 0, 0x20},    {SDLK_ESCAPE, 0, 0x1B},
        {SDLK_LEFT, 0, 0x25},      {SDLK_PAGEDOWN, 0, 0x22}, {SDLK_KP_7, KMOD_NUM, 0x67},
        {SDLK_KP_7, 0, 0x24},      {SDLK_KP_PERIOD, 0, 0x2E}, {SDLK_KP_DIVIDE, 0, 0x6F},
        {SDLK_KP_ENTER, 0, 0x0D},  {SDLK_SEMICOLON, 0, 0xBA}, {SDLK_SLASH, 0, 0xBF},
        {SDLK_BACKQUOTE, 0, 0xC0}, {SDLK_QUOTE, 0, 0xDE},    {SDLK_LGUI, 0, 0x5B},
    };
    for (const Case& c : cases) {
        Key(c.key, true, c.mod);
        // The key goes down and up before the step, and the press must still be reported.
        Key(c.key, false, c.mod);
        Step();
        EXPECT_TRUE(IO_CheckKeyPressed(c.code)) << SDL_GetKeyName(c.key) << " " << c.code;
        EXPECT_EQ(IO_GetLastKey(), c.code) << SDL_GetKeyName(c.key);
    }
}

TEST_F(MainWindowInput, TextAndControlKeysFillKeyboardString) {
    Key(SDLK_a, true);
    // The key event before this adds no letter of its own; the text event does, so just one a is
    // expected.
    Text("a");
    Text("\xC3\xA9\xE2\x82\xAC");
    Key(SDLK_TAB, true);
    // Removes the whole euro sign, three bytes in UTF-8, not a single byte. The tab before it is
    // not in the string, or it would have been removed instead.
    Key(SDLK_BACKSPACE, true);
    Step();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a\xC3\xA9");
    EXPECT_EQ(IO_GetLastChar(), 8);
    Key(SDLK_RETURN, true);
    Step();
    EXPECT_EQ(IO_GetLastChar(), 13);
    Key(SDLK_BACKSPACE, true, KMOD_NONE, true);  // held: the repeat deletes too
    Step();
    // One character went, the accented letter, so Return had added nothing to the string.
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a");
    EXPECT_TRUE(IO_CheckKey(0x08));
    EXPECT_FALSE(IO_CheckKeyPressed(0x08)) << "a repeat is not a new press";
}

TEST_F(MainWindowInput, MouseButtonsMovesAndWheel) {
    Mouse(SDL_MOUSEMOTION, 30, 40);
    Mouse(SDL_MOUSEBUTTONDOWN, 30, 40, SDL_BUTTON_LEFT);
    Wheel(1);
    Step();
    EXPECT_EQ(InputStep.mouseX, 30);
    EXPECT_EQ(InputStep.mouseY, 40);
    EXPECT_TRUE(IO_ButtonPressed(1, 0));
    EXPECT_EQ(PointerEventsLive[0].flags, 0x80000003u);
    EXPECT_TRUE(IO_WheelUp(0));
    // SDL numbers the right button 3, while the input functions call it 2. Down and up fall into
    // one step, and here only the release is reported, unlike a key tapped within a step.
    Mouse(SDL_MOUSEBUTTONDOWN, 30, 40, SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONUP, 30, 40, SDL_BUTTON_RIGHT);
    Wheel(-2);
    Step();
    EXPECT_TRUE(IO_ButtonReleased(2, 0));
    EXPECT_FALSE(IO_ButtonPressed(2, 0));
    EXPECT_TRUE(IO_ButtonDown(1, 0));
    EXPECT_EQ(IO_GetMouseButton(0), 0);
    EXPECT_TRUE(IO_WheelDown(0));
    EXPECT_FALSE(IO_WheelUp(0));
}

// The main loop's order: the messages of the last frame, the pointer snapshot, then the step.
TEST_F(MainWindowInput, TheLeftButtonHoldsAVirtualKey) {
    const SGraphicsDevice device = g_GraphicsDevice;
    // With the back buffer as large as the window and no kept aspect ratio, window positions and
    // key positions are the same.
    g_GraphicsDevice.backBufferWidth = 320;
    g_GraphicsDevice.backBufferHeight = 240;
    g_GraphicsDevice.keepAspectRatio = false;
    SVirtualKey* key = IO_FindFreeVirtualKey();
    key->x = key->y = 100;
    // Right and bottom are the first positions outside: x 149 hits the key and 150 misses it.
    key->right = key->bottom = 150;
    key->width = key->height = 50;
    key->key = 'V';
    key->flags = kVirtualKeyActive;
    auto frame = [] {
        PumpMessages();
        IO_SnapshotPointerEvents();
        IO_UpdateStep();
        return std::string(IO_CheckKeyPressed('V') ? "p" : "") + (IO_CheckKey('V') ? "d" : "") +
               (IO_CheckKeyReleased('V') ? "r" : "");
    };
    Mouse(SDL_MOUSEMOTION, 149, 100);
    Mouse(SDL_MOUSEBUTTONDOWN, 149, 100, SDL_BUTTON_LEFT);
    // The frame of the press gives p without d: a virtual key counts as held from the next frame
    // on.
    EXPECT_EQ(frame(), "p");
    EXPECT_EQ(frame(), "d");
    // A move reaches the pointer record at the step's poll, so the frame after it sees it.
    Mouse(SDL_MOUSEMOTION, 150, 100);  // the right edge is outside
    EXPECT_EQ(frame(), "d");
    EXPECT_EQ(frame(), "r");
    // The button is still down, so sliding back onto the key presses it anew, one frame late like
    // the move away.
    Mouse(SDL_MOUSEMOTION, 120, 120);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(frame(), "p");
    Mouse(SDL_MOUSEBUTTONUP, 120, 120, SDL_BUTTON_LEFT);
    // Unlike a move, letting go of the button takes effect in the same frame.
    EXPECT_EQ(frame(), "r");
    EXPECT_EQ(frame(), "");
    IO_DeleteAllVirtualKeys();
    g_GraphicsDevice = device;
}

// The graphics layer's view of the window: its client size, and a caption that only a forced
// change sets while the game is not running.
TEST_F(MainWindowInput, ClientSizeAndCaption) {
    EXPECT_EQ(GR_Window_Get_Width(), 320);
    EXPECT_EQ(GR_Window_Get_Height(), 240);
    SDL_Window* window = Sdl::SdlWindowOf(MainWindow_Handle());
    RunFlag = 0;
    GR_Window_Set_Caption("Created", true);
    GR_Window_Set_Caption("Not running", false);
    // The refused caption must leave both the stored text and the window's title as they were.
    EXPECT_STREQ(Caption(), "Created");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Created");
    RunFlag = 1;
    GR_Window_Set_Caption("Running", false);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Running");
    // Null counts as empty text and clears both.
    GR_Window_Set_Caption(nullptr, false);
    EXPECT_STREQ(Caption(), "");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "");
    RunFlag = 0;
}

TEST_F(MainWindowInput, ClosingTheWindowEndsTheFrameLoop) {
    // Set by hand so that the fall to 0 can be seen.
    RunFlag = 1;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = m_id;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    // No step follows: closing takes effect while the messages are delivered, and the window is
    // gone when the pump returns.
    PumpMessages();
    EXPECT_EQ(RunFlag, 0);
    EXPECT_FALSE(IsWindow(MainWindow_Handle()));
}

}  // namespace
