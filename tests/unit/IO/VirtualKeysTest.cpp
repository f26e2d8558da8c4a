/*
 * Checks the table of on-screen key areas: filling it from an ini file, turning pointer hits into
 * key and mouse button states, and saving and loading it. Tests place records in the table, feed
 * pointer events through Hold and Release, and read the resulting states after each step. The
 * table, the graphics device and the GUI settings are globals, so the fixture saves the last two
 * and calls IO_Init before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Files/Base/IniFile.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Room/Room_Draw.h"

namespace {

// A 200 × 100 back buffer without letterbox and with the GUI size unset, so GUI coordinates are
// window coordinates unless a test changes that.
class VirtualKeys : public ::testing::Test {
protected:
    // The constants are registered afresh because the ini test looks up names such as VK_Space and
    // MB_LEFT. The device and GUI settings are copied before they are changed, so that TearDown
    // can put them back.
    void SetUp() override {
        Constant_Free();
        Constant_RegisterBuiltins();
        m_device = g_GraphicsDevice;
        m_gui = g_RoomDraw.gui;
        g_GraphicsDevice.backBufferWidth = 200;
        g_GraphicsDevice.backBufferHeight = 100;
        g_GraphicsDevice.keepAspectRatio = false;
        g_RoomDraw.gui.width = g_RoomDraw.gui.height = -1;
        IO_Init();
    }
    void TearDown() override {
        g_GraphicsDevice = m_device;
        g_RoomDraw.gui = m_gui;
        Constant_Free();
        IO_Init();
    }
    // Takes the first free record, so successive calls fill the table in order. It uses the result
    // without a null check, so a test must leave room. The right and bottom edges lie just outside
    // the area: x 0 with width 100 is hit at 99 but not at 100.
    static SVirtualKey* Add(int x, int y, int w, int h, int key, int button = 0) {
        SVirtualKey* r = IO_FindFreeVirtualKey();
        r->x = x, r->y = y, r->width = w, r->height = h, r->right = x + w, r->bottom = y + h;
        r->key = key, r->button = button, r->flags = kVirtualKeyActive;
        return r;
    }
    // One step with the left button held at (x, y), or released.
    static void Hold(int x, int y) {
        // The pointer is moved before the button goes down, so both events carry the same place.
        // Calling Hold again with the same values stands for a button that stays down.
        IO_OnMouseMove(x, y);
        IO_OnMouseDown(1, x, y);
        Step();
    }
    static void Release(int x, int y) {
        IO_OnMouseUp(1, x, y);
        Step();
    }
    static void Step() {
        // The events of the step are snapshotted before the update that the key checks follow.
        IO_SnapshotPointerEvents();
        IO_UpdateStep();
    }
    // Gives one letter for each state that is set. On the step of the press the result is "p" and
    // not "pd", because IO_CheckKey becomes true only from the next step on.
    static std::string KeyState(int key) {
        return std::string(IO_CheckKeyPressed(key) ? "p" : "") + (IO_CheckKey(key) ? "d" : "") +
               (IO_CheckKeyReleased(key) ? "r" : "");
    }
    SGraphicsDevice m_device;
    SGuiSettings m_gui;
};

TEST_F(VirtualKeys, OptionsIniButtonsTakeTheirKeysAndButtons) {
    IniFile ini;
    ini.LoadFromString(
        "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=6\nTEXTURE=pad\n"
        "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nU=5\nV=6\nKEY=VK_Space\n"
        "[IO_BUTTON_1]\nKEY=A\n"
        "[IO_BUTTON_2]\nKEY=MB_LEFT\nBUTTON=MB_LEFT\n"
        "[IO_BUTTON_3]\nKEY=VK_NOSUCHKEY\nBUTTON=2\n"
        "[IO_BUTTON_4]\nKEY=\" B\"\nBUTTON=MB_middle\n"
        "[IO_BUTTON_5]\n");
    SVirtualKey* kept = IO_GetVirtualKey(3);
    kept->flags = kVirtualKeyActive;  // already taken: the buttons skip it
    IO_ReadVirtualKeysIni(&ini);
    struct Row {
        int record, key, button;
    } rows[] = {{0, 32, 0}, {1, 'A', 0}, {2, 0, 1}, {4, 0, 0}, {5, 0, 3}, {6, 0, 0}};
    // Six buttons go to records 0, 1, 2, 4, 5 and 6, so button 3 is found in record 4. Unknown
    // names and the padded " B" give key 0, the plain number 2 gives button 0, and MB_middle
    // matches despite its case. A button with an empty section still takes an active record.
    for (const Row& row : rows) {
        const SVirtualKey* r = IO_GetVirtualKey(row.record);
        EXPECT_EQ(r->flags, kVirtualKeyActive) << row.record;
        EXPECT_EQ(r->key, row.key) << row.record;
        EXPECT_EQ(r->button, row.button) << row.record;
        EXPECT_EQ(r->index, row.record);
    }
    const SVirtualKey* first = IO_GetVirtualKey(0);
    // The edges are derived from the size: 10 + 30 and 20 + 40.
    EXPECT_EQ(first->right, 40);
    EXPECT_EQ(first->bottom, 60);
    EXPECT_EQ(first->u, 5);
    EXPECT_EQ(first->v, 6);
    // The record after the last button is still free, so no more than six were taken.
    EXPECT_EQ(IO_GetVirtualKey(7)->flags, 0);
}

TEST_F(VirtualKeys, ButtonsBeyondTheTableAreSkipped) {
    IniFile ini;
    // The count is far above the 128 records. Buttons without a section take records too, so
    // button 127 lands in the last one and button 128 finds no place.
    ini.LoadFromString("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=2000000000\n[IO_BUTTON_127]\nKEY=Z\n[IO_BUTTON_128]\nKEY=Y\n");
    IO_ReadVirtualKeysIni(&ini);
    EXPECT_EQ(IO_GetVirtualKey(127)->key, 'Z');
    EXPECT_EQ(IO_FindFreeVirtualKey(), nullptr);
    IO_DeleteVirtualKey(200);  // ignored
    IO_DeleteVirtualKey(-1);
    EXPECT_EQ(IO_FindFreeVirtualKey(), nullptr);
    IO_DeleteVirtualKey(9);
    // The search starts at the front, so the one freed record is the one returned.
    EXPECT_EQ(IO_FindFreeVirtualKey(), IO_GetVirtualKey(9));
    IO_DeleteAllVirtualKeys();
    EXPECT_EQ(IO_FindFreeVirtualKey(), IO_GetVirtualKey(0));
}

TEST_F(VirtualKeys, AHeldKeyIsPressedThenDownThenReleased) {
    Add(0, 0, 100, 50, 'K');
    // This record reports mouse button 2 although the pointer itself is held with button 1.
    Add(0, 0, 100, 100, 0, 2);  // overlaps the first: one pointer hits both
    std::vector<std::string> keys, buttons;
    auto record = [&] {
        keys.push_back(KeyState('K'));
        buttons.push_back(std::string(IO_ButtonPressed(2, 0) ? "p" : "") + (IO_ButtonDown(2, 0) ? "d" : "") +
                          (IO_ButtonReleased(2, 0) ? "r" : ""));
    };
    for (int step = 0; step < 3; ++step) {
        Hold(99, 49);
        record();
    }
    // Leaving the area releases K while the pointer is still down, so its "r" comes one step
    // before that of the button.
    Hold(99, 50);  // off the first key's bottom edge, still on the second
    record();
    Release(99, 50);
    record();
    EXPECT_EQ(keys, (std::vector<std::string>{"p", "d", "d", "r", ""}));
    EXPECT_EQ(buttons, (std::vector<std::string>{"p", "d", "d", "d", "r"}));
}

TEST_F(VirtualKeys, OnlyTheFirst32ActiveRecordsRegisterHits) {
    for (int i = 0; i < 33; ++i) Add(0, 0, 10, 10, i < 32 ? 'A' : 'B');
    // Changed only after all 33 are placed. Record 0 still uses up one of the 32 places: records 1
    // to 32 are active, yet B in record 32 gets no hit.
    IO_GetVirtualKey(0)->flags = kVirtualKeyShown;  // shown but not active: no hit
    IO_GetVirtualKey(0)->key = 'C';
    Hold(5, 5);
    EXPECT_TRUE(IO_CheckKeyPressed('A'));
    EXPECT_FALSE(IO_CheckKeyPressed('B'));
    EXPECT_FALSE(IO_CheckKeyPressed('C'));
}

TEST_F(VirtualKeys, GuiCoordinatesAreScaledIntoTheApplicationArea) {
    // The fixture does not save these two globals, so the test keeps and restores them itself.
    SApplicationSurface surface = g_ApplicationSurface;
    const bool enabled = g_RoomDraw.surfaceEnabled;
    struct Row {
        int backWidth, surfaceWidth, guiWidth;  // heights 100 throughout
        int x, width, firstHit, firstMiss;      // the key's GUI span and the window columns
        // (the spans are exact in single precision: 0.3 × 200 would reach past 60)
    } rows[] = {
        {200, 0, -1, 0, 100, 0, 100},     // unset GUI size: window pixels
        {256, 0, 128, 16, 32, 32, 96},    // GUI 128 wide on 256 pixels: twice the size
        {300, 200, 200, 0, 100, 50, 150},  // letterboxed 50 pixels each side
        {300, 200, -1, 0, 150, 50, 150},   // unset: the back buffer's 300 over the 200 shown
    };
    for (const Row& row : rows) {
        g_GraphicsDevice.backBufferWidth = row.backWidth;
        g_GraphicsDevice.keepAspectRatio = row.surfaceWidth > 0;
        g_ApplicationSurface.width = row.surfaceWidth;
        g_ApplicationSurface.height = 100;
        g_RoomDraw.surfaceEnabled = true;
        g_RoomDraw.gui.width = row.guiWidth;
        g_RoomDraw.gui.height = row.guiWidth > 0 ? 100 : -1;
        // This also empties the table. Otherwise the first row's area, 0 to 100, would still be
        // hit at column 31 in the second row.
        IO_Init();
        Add(row.x, 0, row.width, 10, 'G');
        // The columns on both sides of each edge. With twice the size, GUI 16 to 48 covers columns
        // 32 to 95, so 31 and 96 must miss.
        for (int x : {row.firstHit - 1, row.firstHit, row.firstMiss - 1, row.firstMiss}) {
            Hold(x, 5);
            bool inside = x >= row.firstHit && x < row.firstMiss;
            EXPECT_EQ(IO_CheckKeyPressed('G') || IO_CheckKey('G'), inside) << row.backWidth << " " << row.guiWidth << " x " << x;
            // Releasing between columns makes each one a new press.
            Release(x, 5);
        }
    }
    g_ApplicationSurface = surface;
    g_RoomDraw.surfaceEnabled = enabled;
}

TEST_F(VirtualKeys, TheSavedSectionRoundTripsAndABadOneChangesNothing) {
    Add(1, 2, 3, 4, 'Q')->flags = kVirtualKeyActive | kVirtualKeyShown;
    Add(-5, 6, 7, 8, 0, 3)->u = 9;
    // Starts at one byte, so saving has to grow it.
    IBuffer saved(1, BUFFER_GROW, 1);
    ASSERT_TRUE(IO_SaveVirtualKeys(&saved));
    // Eight bytes of version and count, then 44 for each of the 128 records, free ones included:
    // 5640 in all.
    ASSERT_EQ(saved.Position(), 8 + 128 * 44);
    // version 851, count 128, then record 0: flags 3, index 0, x 1, y 2, right 4, bottom 6.
    const uint8_t head[] = {0x53, 3, 0, 0, 128, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(saved.Data(), saved.Data() + sizeof head), std::vector<uint8_t>(head, head + sizeof head));
    const std::vector<uint8_t> bytes(saved.Data(), saved.Data() + saved.Position());

    // The bytes are copied straight into a fixed buffer of exactly their size, so a shortened
    // section really ends early.
    auto load = [](std::vector<uint8_t> section) {
        IBuffer buffer(int32_t(section.size()), BUFFER_FIXED, 1);
        std::copy(section.begin(), section.end(), buffer.Data());
        return IO_LoadVirtualKeys(&buffer);
    };
    IO_DeleteAllVirtualKeys();
    // Puts another key in record 0, which the load must replace.
    Add(50, 50, 1, 1, 'Z');
    ASSERT_TRUE(load(bytes));
    const SVirtualKey* r = IO_GetVirtualKey(1);
    EXPECT_EQ(IO_GetVirtualKey(0)->flags, kVirtualKeyActive | kVirtualKeyShown);
    EXPECT_EQ(r->x, -5);
    EXPECT_EQ(r->right, 2);
    EXPECT_EQ(r->u, 9);
    EXPECT_EQ(r->button, 3);
    EXPECT_EQ(r->index, 1);

    std::vector<uint8_t> oldVersion = bytes, tooMany = bytes, fewer = bytes;
    oldVersion[0] = 0x52;  // 850
    tooMany[4] = 129;
    fewer[4] = 1;  // one record: the rest of the table is free
    // One byte short, so only the last record is incomplete.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    // With record 1 freed, a load that fails halfway would show by bringing it back.
    IO_DeleteVirtualKey(1);
    for (const auto& bad : {oldVersion, tooMany, cut}) {
        EXPECT_FALSE(load(bad));
        EXPECT_EQ(IO_GetVirtualKey(0)->key, 'Q');
        EXPECT_EQ(IO_GetVirtualKey(1)->flags, 0);
    }
    // Marked as taken so that the one-record load has to free it.
    IO_GetVirtualKey(5)->flags = kVirtualKeyActive;
    ASSERT_TRUE(load(fewer));
    EXPECT_EQ(IO_GetVirtualKey(0)->key, 'Q');
    EXPECT_EQ(IO_GetVirtualKey(1)->flags, 0);
    EXPECT_EQ(IO_GetVirtualKey(5)->flags, 0);
}

TEST_F(VirtualKeys, SavingStopsWhenTheBufferIsFull) {
    // The header and two records take 96 bytes, so the third does not fit.
    IBuffer small(100, BUFFER_FIXED, 1);
    EXPECT_FALSE(IO_SaveVirtualKeys(&small));
}

}  // namespace
