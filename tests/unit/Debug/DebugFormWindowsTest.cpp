// The debug form's windows under SDL's offscreen video driver: events go into SDL's queue as a
// player's would, reach the form through the message pump, and what the windows drew is read
// back from their surfaces at places worked out from the layout figures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "Files/Debug/DebugForm.h"
#include "Files/Debug/DebugOverlay.h"
#include "unit/Debug/DebugFormFixture.h"

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kSelected{51, 153, 255};
constexpr int kRow = HostDialogs::kListRowHeight;

using DebugFormWindows = DebugFormTest;

SDL_Window* SdlOf(const HostDialogs::DialogWindow& window) {
    return static_cast<SDL_Window*>(HostWindow::NativeWindow(window.Window()));
}

Rgb Pixel(SDL_Window* window, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    Uint32 value;
    std::memcpy(&value, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    uint8_t r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return {r, g, b};
}

// Whether text was drawn in the rectangle: any dark pixel.
bool Ink(SDL_Window* window, int x, int y, int w, int h) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) {
            const Rgb c = Pixel(window, column, row);
            if (c[0] < 100 && c[1] < 100 && c[2] < 100) return true;
        }
    return false;
}

void Push(SDL_Event event) { SDL_PushEvent(&event); }

void Click(SDL_Window* window, int x, int y, int clicks = 1) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(window);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.clicks = Uint8(clicks);
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    PumpMessages();
}

// Presses the left button at (x, y), drags to (x, toY) and lets go.
void Drag(SDL_Window* window, int x, int y, int toY) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button = {SDL_MOUSEBUTTONDOWN, 0, SDL_GetWindowID(window), 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, x, y};
    Push(event);
    event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(window);
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x;
    event.motion.y = toY;
    Push(event);
    event = {};
    event.type = SDL_MOUSEBUTTONUP;
    event.button = {SDL_MOUSEBUTTONUP, 0, SDL_GetWindowID(window), 0, SDL_BUTTON_LEFT, SDL_RELEASED, 1, 0, x, toY};
    Push(event);
    PumpMessages();
}

void Key(SDL_Window* window, SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    Push(event);
    PumpMessages();
}

void Wheel(SDL_Window* window, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SDL_GetWindowID(window);
    event.wheel.y = y;
    Push(event);
    PumpMessages();
}

void WindowEvent(SDL_Window* window, Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = what;
    Push(event);
    PumpMessages();
}

// The main form: tool icons, watch rows, the check box, and the clicks, keys and wheel turns
// on them. Lists start at the margin under the tool row and share the width less the scroll
// bar; a row is kRow high below the list's one-pixel frame.
TEST_F(DebugFormWindows, MainFormDrawsTheWatchesAndTakesClicksKeysAndTheWheel) {
    ASSERT_EQ(Script("write " + IniPath()), 0);
    Start();
    Frames(2);
    CDebugForm& form = *DebugForm;
    ASSERT_TRUE(form.window) << "no window under the offscreen driver";
    SDL_Window* main = SdlOf(*form.window);
    EXPECT_STREQ(SDL_GetWindowTitle(main), "Zorvex Debugger");
    EXPECT_EQ(SDL_GetWindowFlags(main) & SDL_WINDOW_HIDDEN, 0u);

    // Tool button i at kDebugToolLeft + i * kDebugToolStep; its 16 x 15 icon centred in it.
    auto icon = [](int index, int column, int row) {
        return std::array<int, 2>{kDebugToolLeft + index * kDebugToolStep + (kDebugToolWidth - 16) / 2 + column,
                                  kDebugToolTop + (kDebugToolHeight - 15) / 2 + row};
    };
    const auto play = icon(0, 6, 7), stop = icon(4, 7, 6), pauseGap = icon(1, 7, 7);
    EXPECT_EQ(Pixel(main, play[0], play[1]), (Rgb{0, 150, 0}));
    EXPECT_EQ(Pixel(main, stop[0], stop[1]), (Rgb{200, 0, 0}));
    EXPECT_NE(Pixel(main, pauseGap[0], pauseGap[1]), (Rgb{0, 0, 190}));

    const int listWidth = (kDebugFormWidth - 2 * 8 - 16) / 2;
    const int valuesLeft = 8 + listWidth, bodyTop = kDebugWatchListsTop + 1;
    EXPECT_TRUE(Ink(main, valuesLeft + 1, bodyTop + 4 * kRow, listWidth - 2, kRow));  // "7"
    EXPECT_FALSE(Ink(main, valuesLeft + 1, bodyTop + 5 * kRow, listWidth - 2, kRow));

    // "FPSVisible" false: the box is empty; a click checks it and shows the frame rate.
    const int boxLeft = 8, boxTop = kDebugFormHeight - kDebugWatchListsBottom + 6 + 66 + (20 - 13) / 2;
    EXPECT_EQ(Pixel(main, boxLeft + 6, boxTop + 6), kWhite);
    Click(main, boxLeft + 6, boxTop + 6);
    EXPECT_NE(DebugOverlay_GetFlags() & 0x2, 0u);
    EXPECT_EQ(Pixel(main, boxLeft + 6, boxTop + 6), kBlack);

    // A click on a value selects the watch in both lists.
    Click(main, valuesLeft + 10, bodyTop + kRow + kRow / 2);
    EXPECT_EQ(form.selectedWatch, 1);
    for (int right : {8 + listWidth - 3, valuesLeft + listWidth - 3})
        EXPECT_EQ(Pixel(main, right, bodyTop + kRow + kRow / 2), kSelected);
    EXPECT_NE(Pixel(main, valuesLeft + listWidth - 3, bodyTop + kRow / 2), kSelected);

    // Delete: a press deletes the selected watch, the held key's repeats delete nothing more.
    Key(main, SDLK_DELETE, true);
    ASSERT_EQ(form.watches.size(), 4u);
    Key(main, SDLK_DELETE, true, true);
    Key(main, SDLK_DELETE, true, true);
    Key(main, SDLK_DELETE, false);
    ASSERT_EQ(form.watches.size(), 4u);
    EXPECT_EQ(form.watches[1].expression, "undefined_name(");

    // The wheel moves the selection against its turn, within the rows.
    const int wheel[][2] = {{-1, 0}, {-1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 3}};
    for (const auto& [turn, selected] : wheel) {
        Wheel(main, turn);
        EXPECT_EQ(form.selectedWatch, selected) << turn;
    }

    // The menu row: "Run" opens at its left end; its second item pauses. The Run button goes on.
    Click(main, 12, HostDialogs::kMenuRowHeight / 2);
    Click(main, 30, HostDialogs::kMenuRowHeight + 2 + 20 + 10);
    EXPECT_EQ(Run_Paused, 1);
    Click(main, play[0], play[1]);
    EXPECT_EQ(Run_Paused, 0);
    EXPECT_EQ(RunFlag, 1);
}

// A pane: placed where the settings say and kept where the player moves and sizes it, scrolled
// by its bar, the wheel and the keys, rows picked in all its lists, a double click making a
// watch, OK hiding it; and Ctrl+C in Messages copying the picked rows.
TEST_F(DebugFormWindows, PanesScrollSelectCopyAndKeepTheirPlace) {
    ASSERT_EQ(Script("write " + IniPath()), 0);
    Start();
    Frames(2);
    CDebugForm& form = *DebugForm;
    CDebugListPane& globals = form.panes[kDebugPaneGlobals];
    ASSERT_TRUE(globals.window && globals.visible);
    SDL_Window* pane = SdlOf(*globals.window);
    EXPECT_STREQ(SDL_GetWindowTitle(pane), "Globals");
    int x, y, w, h;
    SDL_GetWindowPosition(pane, &x, &y);
    SDL_GetWindowSize(pane, &w, &h);
    EXPECT_EQ((std::array<int, 4>{x, y, w, h}), (std::array<int, 4>{40, 50, 300, 400}));

    // Sized by the player to 300 x 200: the rectangle follows; the rows no longer fit.
    SDL_SetWindowSize(pane, 300, 200);
    WindowEvent(pane, SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_EQ(globals.right, 340);
    EXPECT_EQ(globals.bottom, 250);
    const int view = 200 - 8 - kDebugPaneButtonsBottom - 2;
    const int rows = int(globals.rows[0].size()), maxScroll = rows * kRow - view;
    ASSERT_GT(maxScroll, view + kRow);
    const int barLeft = 300 - 8 - 16, barBottom = 200 - kDebugPaneButtonsBottom;

    // Down arrow: one row; the track under the thumb: a page; End and Home: the ends.
    Click(pane, barLeft + 8, barBottom - 8);
    EXPECT_EQ(globals.window->Scroll(), kRow);
    Click(pane, barLeft + 8, barBottom - 16 - 2);
    EXPECT_EQ(globals.window->Scroll(), kRow + view);
    Key(pane, SDLK_END, true);
    EXPECT_EQ(globals.window->Scroll(), maxScroll);
    Key(pane, SDLK_HOME, true);
    EXPECT_EQ(globals.window->Scroll(), 0);
    // The thumb (as long as the view is of the rows) dragged half its way down the track.
    const int trackTop = 8 + 16, track = barBottom - 16 - trackTop;
    const int thumb = track * view / (rows * kRow), room = track - thumb;
    Drag(pane, barLeft + 8, trackTop + 2, trackTop + 2 + room / 2);
    EXPECT_EQ(globals.window->Scroll(), room / 2 * maxScroll / room);
    Key(pane, SDLK_HOME, true);

    // Rolling down ten times picks row 9 and scrolls it just into view.
    for (int i = 0; i < 10; ++i) Wheel(pane, -1);
    EXPECT_EQ(globals.selected, 9);
    EXPECT_EQ(globals.window->Scroll(), 10 * kRow - view);

    // A click on row 8 picks it in both lists.
    const int listWidth = (300 - 16 - 16) / 2, scroll = globals.window->Scroll();
    const int rowEight = 9 + 8 * kRow - scroll + kRow / 2;
    Click(pane, 20, rowEight);
    EXPECT_EQ(globals.selected, 8);
    for (int right : {8 + listWidth - 3, 8 + 2 * listWidth - 3}) EXPECT_EQ(Pixel(pane, right, rowEight), kSelected);
    EXPECT_TRUE(Ink(pane, 9, rowEight - kRow / 2, listWidth - 2, kRow));

    // A double click on the game's global "level" watches it.
    Key(pane, SDLK_END, true);
    const auto level = std::find(globals.rows[0].begin(), globals.rows[0].end(), "level");
    ASSERT_NE(level, globals.rows[0].end());
    const int levelY = 9 + int(level - globals.rows[0].begin()) * kRow - maxScroll + kRow / 2;
    ASSERT_GT(levelY, 9);
    Click(pane, 20, levelY, 2);
    EXPECT_EQ(form.watches.back().expression, "global.level");

    // OK hides the pane.
    Click(pane, 300 - 176 + 40, 200 - 32 + 12);
    EXPECT_FALSE(globals.visible);
    EXPECT_NE(SDL_GetWindowFlags(pane) & SDL_WINDOW_HIDDEN, 0u);

    // Moved by the player: the Locals pane's rectangle follows.
    CDebugListPane& locals = form.panes[kDebugPaneLocalsFirst];
    ASSERT_TRUE(locals.window && locals.visible);
    SDL_SetWindowPosition(SdlOf(*locals.window), 300, 200);
    WindowEvent(SdlOf(*locals.window), SDL_WINDOWEVENT_MOVED);
    EXPECT_EQ((std::array<int, 4>{locals.left, locals.top, locals.right, locals.bottom}),
              (std::array<int, 4>{300, 200, 500, 500}));

    // Messages: rows newest first; a click and a Ctrl+click pick two; Ctrl+C copies them.
    form.Command(DEBUG_CMD_SHOW_MESSAGES);
    CDebugListPane& messages = form.panes[kDebugPaneMessages];
    messages.rows[0].clear();
    for (const char* text : {"first\n", "second\n", "third\n"}) DebugForm_AppendMessage(text);
    Frames(1);
    ASSERT_TRUE(messages.window && messages.window->Visible());
    SDL_Window* list = SdlOf(*messages.window);
    Click(list, 30, 9 + kRow + kRow / 2);
    Key(list, SDLK_LCTRL, true);
    Click(list, 30, 9 + kRow / 2);
    EXPECT_EQ(messages.selection, (std::vector<int32_t>{1, 0}));
    Key(list, SDLK_c, true);
    Key(list, SDLK_c, false);
    Key(list, SDLK_LCTRL, false);
    EXPECT_EQ(HostWindow::GetClipboardText(), "second\nthird\n");
    Stop();
    EXPECT_EQ(Script("expect " + IniPath() + " LocalsWindow3 Visible=true left=300 top=200 right=500 bottom=500"), 0);
    EXPECT_EQ(Script("expect " + IniPath() + " GlobalsWindow Visible=false"), 0);
}

// Closing the main form saves the settings and ends the form; the game runs on.
TEST_F(DebugFormWindows, ClosingTheMainFormSavesAndEndsIt) {
    Start();
    Frames(1);
    DebugForm->AddWatch("room_speed");
    WindowEvent(SdlOf(*DebugForm->window), SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(DebugForm, nullptr);
    Frames(2);
    EXPECT_EQ(RunFlag, 1);
    EXPECT_EQ(Script("expect " + IniPath() + " DebugForm Watch0=room_speed NumWatches=1"), 0);
}

}  // namespace
